// Scripted dialogs for tests: every dialog is recorded, questions take the next queued answer
// and input dialogs the next queued entry. A dialog without a scripted answer is answered with
// its default button (an input dialog is cancelled) and counted as unscripted, so a test can
// tell that the program asked something it did not expect.
#pragma once

#include "Dialogs.h"

#include <QQueue>
#include <QStringList>
#include <optional>

struct TShownDialog {
    enum TKind { Message, Question, Input, Error };
    TKind Kind = Message;
    QString Text;  // message text, or the caption of an input dialog
    TMsgDlgType Type = TMsgDlgType::Information;
    QList<TMsgDlgBtn> Buttons;
    TMsgDlgBtn Default = TMsgDlgBtn::Ok;
    QList<TInputField> Fields;  // as presented
    TModalResult Answer = TModalResult::None;
    bool Scripted = true;
};

class TFakeDialogs final : public IDialogs {
public:
    TFakeDialogs() : FInstaller(this) {}

    void answer(TModalResult r) { FAnswers.enqueue(r); }
    void answerInput(const QStringList& values) { FInputs.enqueue(values); }
    void cancelInput() { FInputs.enqueue(std::nullopt); }

    void ShowMessage(const QString& text) override
    {
        TShownDialog d;
        d.Kind = TShownDialog::Message;
        d.Text = text;
        d.Answer = TModalResult::Ok;
        record(d);
    }

    void MessageDialog(const QString& text, TMsgDlgType type, const QList<TMsgDlgBtn>& buttons,
                       TMsgDlgBtn defaultButton, const std::function<void(TModalResult)>& onResult) override
    {
        TShownDialog d;
        d.Kind = TShownDialog::Question;
        d.Text = text;
        d.Type = type;
        d.Buttons = buttons;
        d.Default = defaultButton;
        if (!FAnswers.isEmpty()) {
            d.Answer = FAnswers.dequeue();
        } else {
            d.Scripted = false;
            d.Answer = resultOf(defaultButton);
        }
        record(d);
        if (onResult)
            onResult(d.Answer);
    }

    bool InputQuery(const QString& caption, QList<TInputField>& fields) override
    {
        TShownDialog d;
        d.Kind = TShownDialog::Input;
        d.Text = caption;
        d.Fields = fields;
        std::optional<QStringList> entry;
        if (!FInputs.isEmpty())
            entry = FInputs.dequeue();
        else
            d.Scripted = false;
        d.Answer = entry ? TModalResult::Ok : TModalResult::Cancel;
        record(d);
        if (!entry)
            return false;
        for (int i = 0; i < fields.size() && i < entry->size(); ++i)
            fields[i].Value = entry->at(i);
        return true;
    }

    void ShowError(const QString& message) override
    {
        TShownDialog d;
        d.Kind = TShownDialog::Error;
        d.Text = message;
        d.Answer = TModalResult::Ok;
        record(d);
    }

    static TModalResult resultOf(TMsgDlgBtn b)
    {
        switch (b) {
        case TMsgDlgBtn::Ok: return TModalResult::Ok;
        case TMsgDlgBtn::Yes: return TModalResult::Yes;
        case TMsgDlgBtn::No: return TModalResult::No;
        case TMsgDlgBtn::Cancel: return TModalResult::Cancel;
        }
        return TModalResult::None;
    }

    // Texts of the recorded dialogs of one kind, in order.
    QStringList texts(TShownDialog::TKind kind) const
    {
        QStringList out;
        for (const TShownDialog& d : shown)
            if (d.Kind == kind)
                out << d.Text;
        return out;
    }
    int unscripted() const
    {
        int n = 0;
        for (const TShownDialog& d : shown)
            n += d.Scripted ? 0 : 1;
        return n;
    }
    void clear() { shown.clear(); }

    QList<TShownDialog> shown;
    // Runs while a dialog is "open" (before its answer is handed back), to look at the window then.
    std::function<void(const TShownDialog&)> onShow;

private:
    void record(const TShownDialog& d)
    {
        shown.append(d);
        if (onShow)
            onShow(d);
    }

    TDialogsInstaller FInstaller;
    QQueue<TModalResult> FAnswers;
    QQueue<std::optional<QStringList>> FInputs;
};
