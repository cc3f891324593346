/*
 * Provides screen measurements in twips and converts between twips and pixels. The measurements
 * come from Qt's primary screen unless tests have installed their own ScreenMetrics. Screen()
 * prefers the installed metrics, and every X or Y conversion reads the dpi through it on each
 * call, so an install takes effect at once. With no screen or style, the Qt metrics fall back to
 * 1024 x 768 pixels, 96 dpi, a 4-pixel frame and a 22-pixel title bar.
 */
#include "platform/screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace orvelt::platform {

namespace {

// The primary screen through Qt.
class QtScreenMetrics : public ScreenMetrics {
public:
    double DpiX() const override { return Dpi(true); }
    double DpiY() const override { return Dpi(false); }
    int ScreenWidthTwips() const override { return Twips(Geometry().width(), DpiX()); }
    int ScreenHeightTwips() const override { return Twips(Geometry().height(), DpiY()); }
    TwipsRect WorkAreaTwips() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        return TwipsRect{Twips(area.left(), DpiX()), Twips(area.top(), DpiY()), Twips(area.width(), DpiX()),
                         Twips(area.height(), DpiY())};
    }
    int BorderWidthTwips() const override { return Twips(FrameWidth(), DpiX()); }
    int BorderHeightTwips() const override { return Twips(FrameWidth(), DpiY()); }
    int CaptionHeightTwips() const override {
        const QStyle* style = QApplication::instance() ? QApplication::style() : nullptr;
        return Twips(style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 22, DpiY());
    }

private:
    static QRect Geometry() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    }
    static double Dpi(bool x) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return 96.0;
        }
        const double dpi = x ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
        // A dpi that is not positive is replaced by 96, which keeps Twips from dividing by zero.
        return dpi > 0 ? dpi : 96.0;
    }
    static int FrameWidth() {
        const QStyle* style = QApplication::instance() ? QApplication::style() : nullptr;
        return style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 4;
    }
    // Rounds to the nearest twip: 1024 pixels at 96 dpi give 1024 * 1440 / 96 = 15360.
    static int Twips(int pixels, double dpi) {
        return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
    }
};

std::unique_ptr<ScreenMetrics>& Installed() {
    static std::unique_ptr<ScreenMetrics> installed;
    return installed;
}

} // namespace

const ScreenMetrics& Screen() {
    static const QtScreenMetrics real;
    const auto& installed = Installed();
    // The Qt metrics are built on the first call even when installed metrics are used. The cast
    // gives both branches of the conditional the same type.
    return installed ? *installed : static_cast<const ScreenMetrics&>(real);
}

void SetScreenMetrics(std::unique_ptr<ScreenMetrics> metrics) {
    // Replacing the pointer deletes the metrics installed before, so a reference obtained from
    // Screen() must not be kept across this call.
    Installed() = std::move(metrics);
}

double TwipsToPixels(double twips, double dpi) {
    return twips * dpi / kTwipsPerInch;
}

double PixelsToTwips(double pixels, double dpi) {
    return pixels * kTwipsPerInch / dpi;
}

int TwipsToPixelsX(double twips) {
    // Rounds to the nearest pixel: 330 twips at 96 dpi give 330 * 96 / 1440 = 22 pixels.
    return static_cast<int>(std::lround(TwipsToPixels(twips, Screen().DpiX())));
}

int TwipsToPixelsY(double twips) {
    return static_cast<int>(std::lround(TwipsToPixels(twips, Screen().DpiY())));
}

double PixelsToTwipsX(double pixels) {
    return PixelsToTwips(pixels, Screen().DpiX());
}

double PixelsToTwipsY(double pixels) {
    return PixelsToTwips(pixels, Screen().DpiY());
}

} // namespace orvelt::platform
