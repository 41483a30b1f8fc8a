// The dialogs on Qt Widgets: modal message boxes with Polish buttons and a small input dialog.
#pragma once

#include "Dialogs.h"

class TQtDialogs final : public IDialogs {
public:
    void ShowMessage(const QString& text) override;
    void MessageDialog(const QString& text, TMsgDlgType type, const QList<TMsgDlgBtn>& buttons,
                       TMsgDlgBtn defaultButton, const std::function<void(TModalResult)>& onResult) override;
    bool InputQuery(const QString& caption, QList<TInputField>& fields) override;
    void ShowError(const QString& message) override;
};
