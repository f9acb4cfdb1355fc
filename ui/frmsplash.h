#pragma once
// The start-up window: logo, version line and maker lines on a red margin. After
// kShownMs (frmsplash.cpp), or at a mouse press on Frame1, it shows the main
// window and closes.
//
// Its controls keep the names of the program's vocabulary: each member is m_ and
// that name, and each object name is the name itself. Picture1, Label1 and
// Timer1 are other controls than the main window's of the same names (stare1.h).
//   name          object name     what it is
//   FrmSplash     "frmSplash"     this window, without a title bar
//   client        "client"        the red margin around Frame1
//   Frame1        "Frame1"        holds the rest; a press on it hands over (a SplashFrame)
//   Picture1      "Picture1"      the logo (a LogoBox), not the main window's history board
//   lblVersion    "lblVersion"    the version line
//   lblCopyright  "lblCopyright"  the line naming the copyright holder
//   lblCompany    "lblCompany"    the line naming the company
//   Label1        "Label1"        the copyright notice, not the main window's board caption
//   Timer1        "Timer1"        hands over once, after kShownMs; not the main window's clock

#include <QFrame>

#include <functional>
#include <memory>

class QLabel;
class QSvgRenderer;
class QTimer;
class Stare1;

// The caption-less frame that holds the splash window's controls and reports
// mouse presses on itself.
class SplashFrame : public QFrame {
    Q_OBJECT
public:
    explicit SplashFrame(QWidget *parent = nullptr);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The logo box: the vector logo on the window-frame colour. A screen reader
// reads it as a picture named by the logo's title.
class LogoBox : public QWidget {
    Q_OBJECT
public:
    explicit LogoBox(QWidget *parent = nullptr);
    ~LogoBox() override;

    // The <title> of the logo drawing.
    static QString logoTitle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<QSvgRenderer> m_logo;
};

class FrmSplash : public QFrame {
    Q_OBJECT
public:
    using MainWindowFactory = std::function<Stare1 *()>;

    // The factory makes the main window at hand-over; by default a Stare1 that is
    // deleted when it closes. The splash window deletes itself when it closes.
    explicit FrmSplash(MainWindowFactory factory = {}, QWidget *parent = nullptr);

    void Frame1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Timer1_Timer();

signals:
    // Emitted once, with the main window that has just been shown.
    void handedOver(Stare1 *mainWindow);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void handOver();

    MainWindowFactory m_factory;
    bool m_handedOver = false;
    bool m_painted = false;
    QWidget *m_client = nullptr;
    SplashFrame *m_Frame1 = nullptr;
    LogoBox *m_Picture1 = nullptr;
    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblCopyright = nullptr;
    QLabel *m_lblCompany = nullptr;
    QLabel *m_Label1 = nullptr;
    QTimer *m_Timer1 = nullptr;
};
