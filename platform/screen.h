// Screen metrics and twips. A twip is 1/1440 inch: on screen, logical pixels at the screen's dpi;
// on paper, 567 twips per centimetre.
#pragma once

#include <memory>

namespace orvelt::platform {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What the suite reads of the screen. Tests install a fixed one (FixedScreenMetrics).
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual double DpiX() const = 0; // logical dots per inch
    virtual double DpiY() const = 0;
    virtual int ScreenWidthTwips() const = 0; // whole screen
    virtual int ScreenHeightTwips() const = 0;
    virtual TwipsRect WorkAreaTwips() const = 0; // screen less task bars
    virtual int BorderWidthTwips() const = 0;    // frame of a sizable window
    virtual int BorderHeightTwips() const = 0;
    virtual int CaptionHeightTwips() const = 0; // title bar
};

// Fixed values, for tests.
class FixedScreenMetrics : public ScreenMetrics {
public:
    double dpiX = 96, dpiY = 96;
    int screenWidthTwips = 15360, screenHeightTwips = 11520; // 1024 x 768 at 96 dpi
    TwipsRect workArea{0, 0, 15360, 11040};
    int borderWidthTwips = 60, borderHeightTwips = 60, captionHeightTwips = 330;

    double DpiX() const override { return dpiX; }
    double DpiY() const override { return dpiY; }
    int ScreenWidthTwips() const override { return screenWidthTwips; }
    int ScreenHeightTwips() const override { return screenHeightTwips; }
    TwipsRect WorkAreaTwips() const override { return workArea; }
    int BorderWidthTwips() const override { return borderWidthTwips; }
    int BorderHeightTwips() const override { return borderHeightTwips; }
    int CaptionHeightTwips() const override { return captionHeightTwips; }
};

// The metrics in use: the primary screen's (through Qt) unless a fixed one was installed.
const ScreenMetrics& Screen();

// Installs metrics (nullptr goes back to the real screen). For tests.
void SetScreenMetrics(std::unique_ptr<ScreenMetrics> metrics);

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerCm = 567.0;

// Twips <-> screen pixels at the screen's dpi (rounded to the nearest pixel).
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(double pixels);
double PixelsToTwipsY(double pixels);

// Twips <-> pixels at a given dpi (e.g. a printer's).
double TwipsToPixels(double twips, double dpi);
double PixelsToTwips(double pixels, double dpi);

} // namespace orvelt::platform
