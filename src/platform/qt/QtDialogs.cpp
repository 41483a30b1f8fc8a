/*
 * Modal message boxes and a small input form on Qt Widgets. parentWindow picks the owning window,
 * and placeOnWindow caps a dialog at that window's width and centres it there. showDialog builds
 * every message box: an optional icon, wrapped plain text and one Polish button per requested
 * button, recording which one was clicked. MessageDialog turns that choice into a TModalResult and
 * calls onResult before returning; InputQuery changes the fields only when OK is pressed.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace {
const QString kCaption = QStringLiteral("Azure-ZRM");

// Texts use CR LF line breaks; a label wants plain LF.
QString displayText(const QString& text)
{
    // CR LF is replaced before a lone CR; in the other order "a\r\nb" would become "a\n\nb", with
    // an extra blank line.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The program's window the dialog belongs to: the active one, or else the visible main window
// (at start-up nothing may be active yet, and a dialog without an owner lands mid-screen).
QWidget* parentWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    // Fallback: the first visible plain top-level window; dialogs and other window types are
    // skipped.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window)
            return w;
    return nullptr;
}

// No dialog is wider than its window: texts wrap instead.
int maxDialogWidth(const QWidget* owner) { return owner ? owner->width() : 372; }

void placeOnWindow(QDialog& dlg, QWidget* owner)
{
    // The cap is set before adjustSize so the computed size already wraps within it; with no owner
    // the dialog keeps the position Qt gives it.
    dlg.setMaximumWidth(maxDialogWidth(owner));
    dlg.adjustSize();
    if (!owner)
        return;
    const QRect w = owner->geometry();
    // Example: an owner at (100,100) sized 800x600 has its centre at (499,399), so a 300x200
    // dialog moves to (349,299).
    dlg.move(w.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
}

QString polishText(TMsgDlgBtn b)
{
    switch (b) {
    case TMsgDlgBtn::Ok: return QStringLiteral("OK");
    case TMsgDlgBtn::Yes: return QStringLiteral("Tak");
    case TMsgDlgBtn::No: return QStringLiteral("Nie");
    case TMsgDlgBtn::Cancel: return QStringLiteral("Anuluj");
    }
    // Reached only for a value outside the four enumerators; the button then has no text.
    return QString();
}

QDialogButtonBox::ButtonRole role(TMsgDlgBtn b)
{
    switch (b) {
    case TMsgDlgBtn::Ok:
    case TMsgDlgBtn::Yes: return QDialogButtonBox::AcceptRole;
    // Only Cancel gets the reject role; every button, No included, still closes the dialog through
    // accept() in its click handler.
    case TMsgDlgBtn::No: return QDialogButtonBox::NoRole;
    case TMsgDlgBtn::Cancel: return QDialogButtonBox::RejectRole;
    }
    return QDialogButtonBox::AcceptRole;
}

// A message with an icon and buttons, its text wrapped to the owner window's width.
// Returns the button pressed, or nothing when the dialog was closed without one.
std::optional<TMsgDlgBtn> showDialog(QStyle::StandardPixmap icon, bool withIcon, const QString& title,
                                     const QString& text, const QList<TMsgDlgBtn>& buttons, TMsgDlgBtn defaultButton)
{
    QWidget* owner = parentWindow();
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("OknoKomunikatu"));
    dlg.setWindowTitle(title);
    auto* l = new QVBoxLayout(&dlg);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Icon side plus row spacing, so the room worked out below leaves exactly the space the icon
    // takes.
    int iconWidth = 0;
    if (withIcon) {
        auto* ic = new QLabel(&dlg);
        const int side = dlg.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dlg);
        ic->setPixmap(dlg.style()->standardIcon(icon, nullptr, &dlg).pixmap(side, side));
        ic->setAlignment(Qt::AlignTop);
        row->addWidget(ic);
        iconWidth = side + row->spacing();
    }
    auto* label = new QLabel(displayText(text), &dlg);
    label->setObjectName(QStringLiteral("TekstKomunikatu"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The text's own width when it fits, else the room the window leaves: it wraps there.
    const QMargins m = l->contentsMargins();
    const int room = maxDialogWidth(owner) - m.left() - m.right() - iconWidth;
    int natural = 0;
    for (const QString& line : displayText(text).split(QLatin1Char('\n')))
        natural = qMax(natural, label->fontMetrics().horizontalAdvance(line) + 2);
    // Example: an owner 500 px wide, margins of 9 and 9, and an icon of 32 plus spacing 12 give
    // room 438; a longest line measuring 600 px gives width 438 and wraps, one of 80 px gives 80,
    // and anything under 60 is raised to 60.
    label->setFixedWidth(qMax(60, qMin(natural, room)));
    row->addWidget(label, 1);
    l->addLayout(row);

    auto* box = new QDialogButtonBox(&dlg);
    std::optional<TMsgDlgBtn> pressed;
    for (TMsgDlgBtn b : buttons) {
        QPushButton* pb = box->addButton(polishText(b), role(b));
        // dlg and pressed are captured by reference; they stay valid because exec() below returns
        // only after the dialog has closed.
        QObject::connect(pb, &QPushButton::clicked, &dlg, [&dlg, &pressed, b] {
            pressed = b;
            dlg.accept();
        });
        // The default button also takes focus, so Enter presses it.
        if (b == defaultButton) {
            pb->setDefault(true);
            pb->setFocus();
        }
    }
    l->addWidget(box);
    placeOnWindow(dlg, owner);
    // Blocks until the dialog closes; closing by the title bar or Esc leaves pressed empty, as
    // only the click handlers set it.
    dlg.exec();
    return pressed;
}

void showBox(QStyle::StandardPixmap icon, bool withIcon, const QString& title, const QString& text)
{
    showDialog(icon, withIcon, title, text, {TMsgDlgBtn::Ok}, TMsgDlgBtn::Ok);
}
}  // namespace

// Plain notice with the program caption and no icon; ShowError below adds the critical icon and an
// error title.
void TQtDialogs::ShowMessage(const QString& text) { showBox(QStyle::SP_MessageBoxInformation, false, kCaption, text); }

void TQtDialogs::ShowError(const QString& message)
{
    showBox(QStyle::SP_MessageBoxCritical, true, QStringLiteral("Błąd"), message);
}

void TQtDialogs::MessageDialog(const QString& text, TMsgDlgType type, const QList<TMsgDlgBtn>& buttons,
                               TMsgDlgBtn defaultButton, const std::function<void(TModalResult)>& onResult)
{
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    QString title = QStringLiteral("Informacja");
    switch (type) {
    case TMsgDlgType::Information: break;
    case TMsgDlgType::Confirmation:
        icon = QStyle::SP_MessageBoxQuestion;
        title = QStringLiteral("Potwierdzenie");
        break;
    case TMsgDlgType::Warning:
        icon = QStyle::SP_MessageBoxWarning;
        title = QStringLiteral("Ostrzeżenie");
        break;
    case TMsgDlgType::Error:
        icon = QStyle::SP_MessageBoxCritical;
        title = QStringLiteral("Błąd");
        break;
    }
    const std::optional<TMsgDlgBtn> pressed = showDialog(icon, true, title, text, buttons, defaultButton);
    // Result when no button was clicked: Cancel if one was offered, else No; Yes/No closed by X
    // gives No, Yes/No/Cancel gives Cancel.
    TModalResult r = buttons.contains(TMsgDlgBtn::Cancel) ? TModalResult::Cancel : TModalResult::No;
    if (pressed) {
        switch (*pressed) {
        case TMsgDlgBtn::Ok: r = TModalResult::Ok; break;
        case TMsgDlgBtn::Yes: r = TModalResult::Yes; break;
        case TMsgDlgBtn::No: r = TModalResult::No; break;
        case TMsgDlgBtn::Cancel: r = TModalResult::Cancel; break;
        }
    }
    // A lone OK button closed by the window's X still counts as OK: there is nothing else to say.
    if (buttons.size() == 1 && buttons.first() == TMsgDlgBtn::Ok)
        r = TModalResult::Ok;
    // The callback runs synchronously, after the dialog has closed and before this method returns.
    if (onResult)
        onResult(r);
}

bool TQtDialogs::InputQuery(const QString& caption, QList<TInputField>& fields)
{
    QWidget* owner = parentWindow();
    QDialog dlg(owner);
    dlg.setWindowTitle(caption);
    auto* form = new QFormLayout(&dlg);
    QList<QLineEdit*> edits;
    for (const TInputField& f : fields) {
        // One edit per field in the same order, so edits[i] belongs to fields[i]; masked fields
        // echo as a password.
        auto* e = new QLineEdit(f.Value, &dlg);
        if (f.Masked)
            e->setEchoMode(QLineEdit::Password);
        form->addRow(f.Label, e);
        edits << e;
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    // Only Cancel is relabelled; the OK text is left as the toolkit gives it.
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
    placeOnWindow(dlg, owner);
    // On Cancel or closing, the fields keep their original values.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Every field is written back, changed or not.
    for (int i = 0; i < fields.size(); ++i)
        fields[i].Value = edits[i]->text();
    return true;
}
