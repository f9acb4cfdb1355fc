#include "devicepixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui::devicepixels {

namespace {

// A screen's ratio of device pixels to the toolkit's, and the corner both
// share: Qt keeps a screen's top-left corner where the window system has it.
struct Scale {
    qreal ratio = 1;
    QPoint origin;
};

Scale scaleOf(const QScreen *screen)
{
    if (!screen || !apply())
        return {};
    const qreal ratio = screen->devicePixelRatio();
    return {ratio > 0 && std::isfinite(ratio) ? ratio : 1, screen->geometry().topLeft()};
}

int toInt(double value)
{
    return int(std::clamp<double>(std::round(value), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

QScreen *windowScreen(const QWindow *window)
{
    return window ? window->screen() : nullptr;
}

// The screen whose device pixels hold the point, if any.
QScreen *screenHoldingDevicePoint(const QPoint &point)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        const Scale s = scaleOf(screen);
        const QRect logical = screen->geometry();
        const double right = s.origin.x() + double(logical.width()) * s.ratio;
        const double bottom = s.origin.y() + double(logical.height()) * s.ratio;
        if (point.x() >= s.origin.x() && point.x() < right && point.y() >= s.origin.y()
            && point.y() < bottom)
            return screen;
    }
    return nullptr;
}

} // namespace

bool apply()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect toDevice(const QRect &rect, const QWindow *window)
{
    if (rect.isNull())
        return rect;
    QScreen *screen = windowScreen(window);
    if (!screen)
        screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const Scale s = scaleOf(screen);
    // In floating point: a rectangle may lie anywhere an int reaches.
    const double left = s.origin.x() + (double(rect.x()) - s.origin.x()) * s.ratio;
    const double top = s.origin.y() + (double(rect.y()) - s.origin.y()) * s.ratio;
    return QRect(toInt(left), toInt(top), toInt(rect.width() * s.ratio),
                 toInt(rect.height() * s.ratio));
}

QPoint fromDevice(const QPoint &point, const QWindow *window)
{
    QScreen *screen = screenHoldingDevicePoint(point);
    if (!screen)
        screen = windowScreen(window);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const Scale s = scaleOf(screen);
    const double x = s.origin.x() + (double(point.x()) - s.origin.x()) / s.ratio;
    const double y = s.origin.y() + (double(point.y()) - s.origin.y()) / s.ratio;
    // Down, as the toolkit maps a device pixel to the logical pixel holding it.
    return QPoint(int(std::clamp<double>(std::floor(x), std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max())),
                  int(std::clamp<double>(std::floor(y), std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max())));
}

} // namespace ui::devicepixels
