#pragma once
// The main window's OK button Command1.

#include <QPushButton>

// It is no default button, so Enter typed in another control never reaches it;
// but while it has the focus, Enter and keypad Enter press it once each, as
// Space does. It adds no signal or property: to the toolkit and to screen
// readers it is a QPushButton, so it has no Q_OBJECT.
class OkButton final : public QPushButton {
public:
    explicit OkButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
