#include "QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
const QString kCaption = QStringLiteral("Azure-ZRM");

// Texts use CR LF line breaks; a label wants plain LF.
QString displayText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QWidget* parentWindow() { return QApplication::activeWindow(); }

QMessageBox::StandardButton standard(TMsgDlgBtn b)
{
    switch (b) {
    case TMsgDlgBtn::Ok: return QMessageBox::Ok;
    case TMsgDlgBtn::Yes: return QMessageBox::Yes;
    case TMsgDlgBtn::No: return QMessageBox::No;
    case TMsgDlgBtn::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QString polishText(TMsgDlgBtn b)
{
    switch (b) {
    case TMsgDlgBtn::Ok: return QStringLiteral("OK");
    case TMsgDlgBtn::Yes: return QStringLiteral("Tak");
    case TMsgDlgBtn::No: return QStringLiteral("Nie");
    case TMsgDlgBtn::Cancel: return QStringLiteral("Anuluj");
    }
    return QString();
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, displayText(text), QMessageBox::Ok, parentWindow());
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}
}  // namespace

void TQtDialogs::ShowMessage(const QString& text) { showBox(QMessageBox::NoIcon, kCaption, text); }

void TQtDialogs::ShowError(const QString& message) { showBox(QMessageBox::Critical, QStringLiteral("Błąd"), message); }

void TQtDialogs::MessageDialog(const QString& text, TMsgDlgType type, const QList<TMsgDlgBtn>& buttons,
                               TMsgDlgBtn defaultButton, const std::function<void(TModalResult)>& onResult)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QStringLiteral("Informacja");
    switch (type) {
    case TMsgDlgType::Information: break;
    case TMsgDlgType::Confirmation:
        icon = QMessageBox::Question;
        title = QStringLiteral("Potwierdzenie");
        break;
    case TMsgDlgType::Warning:
        icon = QMessageBox::Warning;
        title = QStringLiteral("Ostrzeżenie");
        break;
    case TMsgDlgType::Error:
        icon = QMessageBox::Critical;
        title = QStringLiteral("Błąd");
        break;
    }
    QMessageBox box(icon, title, displayText(text), QMessageBox::NoButton, parentWindow());
    box.setTextFormat(Qt::PlainText);
    for (TMsgDlgBtn b : buttons) {
        QPushButton* pb = box.addButton(standard(b));
        pb->setText(polishText(b));
        if (b == defaultButton)
            box.setDefaultButton(pb);
    }
    box.exec();
    TModalResult r = buttons.contains(TMsgDlgBtn::Cancel) ? TModalResult::Cancel : TModalResult::No;
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: r = TModalResult::Ok; break;
    case QMessageBox::Yes: r = TModalResult::Yes; break;
    case QMessageBox::No: r = TModalResult::No; break;
    case QMessageBox::Cancel: r = TModalResult::Cancel; break;
    default: break;
    }
    // A lone OK button closed by the window's X still counts as OK: there is nothing else to say.
    if (buttons.size() == 1 && buttons.first() == TMsgDlgBtn::Ok)
        r = TModalResult::Ok;
    if (onResult)
        onResult(r);
}

bool TQtDialogs::InputQuery(const QString& caption, QList<TInputField>& fields)
{
    QDialog dlg(parentWindow());
    dlg.setWindowTitle(caption);
    auto* form = new QFormLayout(&dlg);
    QList<QLineEdit*> edits;
    for (const TInputField& f : fields) {
        auto* e = new QLineEdit(f.Value, &dlg);
        if (f.Masked)
            e->setEchoMode(QLineEdit::Password);
        form->addRow(f.Label, e);
        edits << e;
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(box);
    // Focus the first field the user has to type into.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].Value.isEmpty()) {
            edits[i]->setFocus();
            break;
        }
    if (dlg.exec() != QDialog::Accepted)
        return false;
    for (int i = 0; i < fields.size(); ++i)
        fields[i].Value = edits[i]->text();
    return true;
}
