/*
 * Shows a Plotter's output in a Qt window: PlotHost is the PlotSink, owns the Plotter and creates
 * PlotWindow when the plotter asks it to load a window. PlotHost sizes that window to the screen's
 * work area and forwards lines, outlines and texts to its PlotSurface. PlotSurface keeps the
 * picture in a QImage in pixels derived from its SurfaceView, batches lines of one colour and
 * width and rasterizes them itself. In zoom mode it turns a mouse drag into sheet corners for
 * Plotter::ZoomRectangle. PlotWindow places fifteen picture buttons in a strip and routes clicks
 * and typed keys to the Plotter or to PlotHost's print, DXF and close actions; closing gives the
 * main window back and deletes the window later.
 */
#include "plot/plotwindow.h"

#include "plot/clip.h"
#include "plot/plotprint.h"

#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "texts/language.h"
#include "texts/translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace orvelt::plot {

namespace {

QColor ToQColor(RgbColour rgb) {
    // Inverse of the plotter's packing: 197121 gives red 1, green 2, blue 3.
    const auto value = static_cast<std::uint32_t>(rgb);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The buttons of the strip, left to right: control name, left edge in twips, Italian tooltip.
enum class Button {
    ZoomOn,
    ZoomOff,
    WholePlot,
    PanLeftLarge,
    PanRightLarge,
    PanUpLarge,
    PanDownLarge,
    PanLeftSmall,
    PanRightSmall,
    PanUpSmall,
    PanDownSmall,
    Print,
    PrintFitted,
    Dxf,
    Exit
};

// One entry of the strip: which button, its object name, its left edge in twips, and the tooltip
// text passed through Translate.
struct ButtonLayout {
    Button button;
    const char* name;
    int leftTwips;
    const char* tooltip;
};

// Each Button value appears once; its value indexes PlotWindow's buttons_. ZoomOn and ZoomOff
// share left edge 0: ZoomOff is shown over ZoomOn while zoom mode is on.
const std::array<ButtonLayout, 15> kButtons{{
    {Button::ZoomOn, "Picture1", 0, "Ingrandimento di una sezione di immagine"},
    {Button::ZoomOff, "Picture8", 0, "Ingrandimento di una sezione di immagine"},
    {Button::WholePlot, "Picture2", 480, "Ritorno all'immagine a tutto schermo"},
    {Button::PanLeftLarge, "Picture13", 1080, "Spostamento a sinistra della finestra di zoom"},
    {Button::PanRightLarge, "Picture14", 1560, "Spostamento a destra della finestra di zoom"},
    {Button::PanUpLarge, "Picture15", 2040, "Spostamento in alto della finestra di zoom"},
    {Button::PanDownLarge, "Picture16", 2520, "Spostamento in basso della finestra di zoom"},
    {Button::PanLeftSmall, "Picture9", 3120, "Spostamento a sinistra di 1/4 della finestra di zoom"},
    {Button::PanRightSmall, "Picture10", 3600, "Spostamento a destra di 1/4 della finestra di zoom"},
    {Button::PanUpSmall, "Picture11", 4080, "Spostamento in alto di 1/4 della finestra di zoom"},
    {Button::PanDownSmall, "Picture12", 4560, "Spostamento in basso di 1/4 della finestra di zoom"},
    {Button::Print, "Picture3", 5160, "Invio dell'immagine alla stampante"},
    {Button::PrintFitted, "Picture5", 5640,
     "Invio alla stampante dell'immagine ridotta alle dimensioni del foglio disponibile"},
    {Button::Dxf, "Picture4", 6120, "Esportazione dell'immagine in formato DXF"},
    {Button::Exit, "Picture6", 6720, "Uscita dall'anteprima"},
}};

// The strip's buttons stand 480 twips apart and the surface begins 480 twips down: square buttons
// of that side touch without covering each other or the surface. The strip keeps 495 twips of the
// window's height.
constexpr int kButtonTwips = 480;
// LayOutSurface takes these twips off the window's height, while the surface itself starts at
// kSurfaceTopTwips.
constexpr int kStripTwips = 495;
constexpr int kSurfaceTopTwips = 480;

// A non-pan button yields nullopt. PlotWindow's constructor uses this both for routing clicks and
// for choosing each button's key and focus handling.
std::optional<PanButton> PanOf(Button button) {
    switch (button) {
    case Button::PanLeftLarge:
        return PanButton::LeftLarge;
    case Button::PanRightLarge:
        return PanButton::RightLarge;
    case Button::PanUpLarge:
        return PanButton::UpLarge;
    case Button::PanDownLarge:
        return PanButton::DownLarge;
    case Button::PanLeftSmall:
        return PanButton::LeftSmall;
    case Button::PanRightSmall:
        return PanButton::RightSmall;
    case Button::PanUpSmall:
        return PanButton::UpSmall;
    case Button::PanDownSmall:
        return PanButton::DownSmall;
    default:
        return std::nullopt;
    }
}

// An arrow from the centre of a 31-pixel picture in direction (dx, dy) (screen, y down).
void DrawArrow(QPainter& p, double dx, double dy, bool large) {
    // 15.5 is the centre of the 31-pixel picture. The arrow spans twice `length`, and (dx, dy) is
    // a unit direction.
    const QPointF c(15.5, 15.5);
    const double length = large ? 11 : 7;
    const QPointF tip = c + QPointF(dx, dy) * length;
    const QPointF tail = c - QPointF(dx, dy) * length;
    // Perpendicular to the direction: for (1, 0) it is (0, 1), so the head's base runs vertically
    // 7 pixels behind the tip, 5 pixels each side.
    const QPointF side(-dy, dx);
    p.setPen(QPen(Qt::black, large ? 3 : 2));
    // The shaft stops 4 pixels short of the tip so its thick end stays under the head.
    p.drawLine(tail, tip - QPointF(dx, dy) * 4);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - QPointF(dx, dy) * 7 + side * 5);
    head.lineTo(tip - QPointF(dx, dy) * 7 - side * 5);
    head.closeSubpath();
    p.fillPath(head, Qt::black);
    if (large) {
        // A second head: the large pans move four fifths of the window.
        QPainterPath second;
        // Six pixels behind the first head, so the two heads overlap into a double arrow.
        const QPointF back = tip - QPointF(dx, dy) * 6;
        second.moveTo(back);
        second.lineTo(back - QPointF(dx, dy) * 7 + side * 5);
        second.lineTo(back - QPointF(dx, dy) * 7 - side * 5);
        second.closeSubpath();
        p.fillPath(second, Qt::black);
    }
}

void DrawPrinter(QPainter& p, bool fitted) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(9, 4, 13, 9); // paper
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(4, 12, 23, 10); // body
    p.setBrush(Qt::white);
    p.drawRect(8, 19, 15, 8); // paper out
    // The fitted variant adds two lines on the paper coming out of the printer.
    if (fitted) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(10, 21, 21, 21);
        p.drawLine(10, 24, 17, 24);
    }
}

QPixmap ButtonPicture(Button button) {
    // Every picture starts on white at 31 x 31 pixels; ButtonPicture's caller scales it to the
    // button size through setIconSize.
    QPixmap pixmap(31, 31);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (button) {
    case Button::ZoomOn:
    case Button::ZoomOff: {
        if (button == Button::ZoomOff) {
            pixmap.fill(QColor(200, 200, 200)); // pressed look: zoom mode is on
        }
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(210, 230, 255));
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(27, 27));
        break;
    }
    case Button::WholePlot:
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(5, 7, 21, 17);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(8, 20, 14, 11);
        p.drawLine(14, 11, 18, 17);
        p.drawLine(18, 17, 23, 10);
        break;
    case Button::PanLeftLarge:
        DrawArrow(p, -1, 0, true);
        break;
    case Button::PanRightLarge:
        DrawArrow(p, 1, 0, true);
        break;
    case Button::PanUpLarge:
        DrawArrow(p, 0, -1, true);
        break;
    case Button::PanDownLarge:
        DrawArrow(p, 0, 1, true);
        break;
    case Button::PanLeftSmall:
        DrawArrow(p, -1, 0, false);
        break;
    case Button::PanRightSmall:
        DrawArrow(p, 1, 0, false);
        break;
    case Button::PanUpSmall:
        DrawArrow(p, 0, -1, false);
        break;
    case Button::PanDownSmall:
        DrawArrow(p, 0, 1, false);
        break;
    case Button::Print:
        DrawPrinter(p, false);
        break;
    case Button::PrintFitted:
        DrawPrinter(p, true);
        break;
    case Button::Dxf: {
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 31, 31), Qt::AlignCenter, "DXF");
        break;
    }
    case Button::Exit:
        p.setPen(QPen(QColor(160, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(9, 9, 22, 22);
        p.drawLine(22, 9, 9, 22);
        break;
    }
    return pixmap;
}

} // namespace

// ---- the drawing surface Picture7 ----------------------------------------------------------

class PlotSurface : public QWidget {
public:
    explicit PlotSurface(PlotHost& host, QWidget* parent) : QWidget(parent), host_(host) {
        setObjectName("Picture7");
        // paintEvent copies the whole image, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Move events then arrive only while a mouse button is held, which is all the zoom drag
        // needs.
        setMouseTracking(false);
    }

    const SurfaceView& view() const { return view_; }
    const QImage& image() {
        // Pending lines are drawn first, so a caller of image() sees every line sent so far.
        FlushLines();
        return image_;
    }

    void SetView(const SurfaceView& view) {
        // Pending lines already hold pixel coordinates of the old view, so they are drawn before
        // the view changes.
        FlushLines();
        view_ = view;
        // On a size change the old picture is copied to the top-left corner of a background-filled
        // image, so nothing already drawn is lost.
        if (image_.size() != size()) {
            QImage resized(size(), QImage::Format_RGB32);
            resized.fill(Background());
            if (!image_.isNull()) {
                QPainter p(&resized);
                p.drawImage(0, 0, image_);
            }
            image_ = std::move(resized);
        }
    }

    void Clear() {
        // Pending lines are dropped, not drawn: they belong to the picture being wiped.
        pending_.clear();
        if (image_.size() != size()) {
            image_ = QImage(size(), QImage::Format_RGB32);
        }
        image_.fill(Background());
        update();
    }

    QPointF ToPixels(double x, double y) const {
        // With view left 0, top 15 and scale 40, sheet point (5, 5) maps to pixel (200, 400).
        return {(x - view_.left) * view_.scale, (view_.top - y) * view_.scale};
    }
    PlotPoint ToSheet(QPointF pixels) const {
        // Before any view is set the scale is 0, and every pixel maps to the sheet origin.
        if (view_.scale <= 0) {
            return {};
        }
        return {view_.left + pixels.x() / view_.scale, view_.top - pixels.y() / view_.scale};
    }

    void Line(double x1, double y1, double x2, double y2, RgbColour colour, int width) {
        // A batch is drawn with a single colour and width, so a change of either flushes what came
        // before.
        if (!pending_.empty() && (colour != pendingColour_ || width != pendingWidth_)) {
            FlushLines();
        }
        pendingColour_ = colour;
        pendingWidth_ = width;
        const QPointF a = ToPixels(x1, y1), b = ToPixels(x2, y2);
        // Coordinates far outside the surface are not drawn (GDI would fail on them too).
        constexpr double kFar = 1e7;
        if (std::abs(a.x()) > kFar || std::abs(a.y()) > kFar || std::abs(b.x()) > kFar ||
            std::abs(b.y()) > kFar || !std::isfinite(a.x() + a.y() + b.x() + b.y())) {
            return;
        }
        pending_.emplace_back(a, b);
        // Flushing at 8192 lines keeps the batch bounded in size during long plots.
        if (pending_.size() >= 8192) {
            FlushLines();
        }
    }

    void Outline(double width, double height, RgbColour colour) {
        FlushLines();
        QPainter p(&image_);
        QPen pen(ToQColor(colour), 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The page rectangle runs from sheet (0, height) at top-left to (width, 0) at
        // bottom-right.
        const QPointF topLeft = ToPixels(0, height), bottomRight = ToPixels(width, 0);
        p.drawRect(QRectF(topLeft, bottomRight));
        update();
    }

    void Text(const ScreenTextRequest& t) {
        FlushLines();
        QPainter p(&image_);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font = t.face.empty() ? QFont() : QFont(platform::ToQString(t.face));
        if (t.face.empty()) {
            font.setStyleHint(QFont::SansSerif);
        }
        // TextFontHeight gives a negative height, so its magnitude becomes the pixel size, never
        // below 1.
        font.setPixelSize(std::max(1, std::abs(t.fontHeight)));
        p.setFont(font);
        p.setPen(ToQColor(t.colour));
        const QString text = platform::ToQString(t.text);
        p.translate(ToPixels(t.x, t.y));
        // Escapement is counter-clockwise in tenths of a degree; Qt rotates clockwise on a y-down
        // surface, hence the sign.
        p.rotate(-t.escapement / 10.0);
        // A centred text moves left by half its advance; the reference point is always on the
        // baseline.
        const double start = t.centred ? -p.fontMetrics().horizontalAdvance(text) / 2.0 : 0.0;
        p.drawText(QPointF(start, 0), text);
        update();
    }

    void FlushLines() {
        // With no image yet there is nowhere to draw, and the batch is discarded.
        if (pending_.empty() || image_.isNull()) {
            pending_.clear();
            return;
        }
        const QRgb colour = ToQColor(pendingColour_).rgb();
        if (pendingWidth_ <= 1) {
            for (const QLineF& line : pending_) {
                RasterLine(line.p1(), line.p2(), colour);
            }
        } else {
            // A wide line as parallel 1-pixel lines side by side across its minor axis, each half a
            // width longer at both ends. The stroke is clipped once, as a whole, to the picture
            // widened by its width, and its lines keep only the pixels that fall in the picture: cut
            // one by one, each line would start at its own point of the edge and out of step with
            // its neighbours, which leaves a hatched pattern along the edge.
            const int width = pendingWidth_;
            // One pixel beyond the width keeps every strand of the stroke inside the clip area.
            const double margin = width + 1.0;
            for (const QLineF& line : pending_) {
                const double dx = line.dx(), dy = line.dy();
                const bool mostlyHorizontal = std::abs(dx) >= std::abs(dy);
                const double length = std::hypot(dx, dy);
                // Half a width along the line lengthens each end. A zero-length line gets no
                // extension and draws as a small square of strands.
                const QPointF along = length > 0 ? QPointF(dx, dy) * (width / 2.0 / length) : QPointF();
                double x1 = line.p1().x() - along.x(), y1 = line.p1().y() - along.y();
                double x2 = line.p2().x() + along.x(), y2 = line.p2().y() + along.y();
                int outside = 0;
                ClipSegment(x1, y1, x2, y2, -margin, image_.width() - 1 + margin, -margin,
                            image_.height() - 1 + margin, outside);
                // A non-zero `outside` means the whole stroke lies beyond the widened picture, so
                // it is skipped.
                if (outside != 0) {
                    continue;
                }
                for (int k = 0; k < width; ++k) {
                    // The offsets are centred: width 3 gives -1, 0 and 1; width 4 gives -1.5 to
                    // 1.5, which RasterLine rounds per end.
                    const double offset = k - (width - 1) / 2.0;
                    // A mostly horizontal line is widened vertically, and a mostly vertical one
                    // horizontally.
                    const QPointF shift = mostlyHorizontal ? QPointF(0, offset) : QPointF(offset, 0);
                    RasterLine(QPointF(x1, y1) + shift, QPointF(x2, y2) + shift, colour, false);
                }
            }
        }
        pending_.clear();
        update();
    }

    // The zoom rectangle being dragged, in pixels.
    std::optional<QRectF> dragRect;

protected:
    void paintEvent(QPaintEvent*) override {
        FlushLines();
        QPainter p(this);
        p.drawImage(0, 0, image_);
        // The drag outline is painted only on the widget, never into image_, so it leaves no trace
        // on the picture.
        if (dragRect) {
            // Dashed outline that inverts what lies under it.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(QPen(Qt::white, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(dragRect->normalized());
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (!host_.plotter().ZoomMode()) {
            return;
        }
        dragging_ = true;
        // Pixel positions are kept; they are turned into sheet points only on release, with the
        // view current at that moment.
        p1_ = p2_ = event->position();
        dragRect = QRectF(p1_, p2_);
        update();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!host_.plotter().ZoomMode() || !dragging_) {
            return;
        }
        p2_ = event->position();
        dragRect = QRectF(p1_, p2_);
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!host_.plotter().ZoomMode() || !dragging_) {
            return;
        }
        p2_ = event->position();
        dragging_ = false;
        dragRect.reset();
        update();
        // Plotter::ZoomRectangle orders, limits and widens the corners, so a click without a drag
        // still gives a zoom window of at least the minimum size.
        host_.plotter().ZoomRectangle(ToSheet(p1_), ToSheet(p2_));
    }

private:
    // The picture's background is the palette's Base colour, used by both Clear and SetView.
    QColor Background() const { return palette().color(QPalette::Base); }

    // A 1-pixel line straight into the picture (Bresenham): plots of hundreds of thousands of
    // segments redraw many times faster than through QPainter. With `cut` the line is first cut to
    // the picture; without, the caller has brought it near the picture and only the pixels that fall
    // in the picture are set.
    void RasterLine(QPointF from, QPointF to, QRgb colour, bool cut = true) {
        double x1 = from.x(), y1 = from.y(), x2 = to.x(), y2 = to.y();
        if (cut) {
            int outside = 0;
            ClipSegment(x1, y1, x2, y2, 0, image_.width() - 1, 0, image_.height() - 1, outside);
            if (outside != 0) {
                return;
            }
        }
        const int w = image_.width(), h = image_.height();
        int ax = static_cast<int>(std::lround(x1)), ay = static_cast<int>(std::lround(y1));
        const int bx = static_cast<int>(std::lround(x2)), by = static_cast<int>(std::lround(y2));
        // dy is negated so a single error term covers all eight directions. Example: (0,0) to
        // (3,1) sets (0,0), (1,0), (2,1) and (3,1).
        const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
        const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
        // The stride is in pixels: Format_RGB32 stores one QRgb per pixel, and bytesPerLine may
        // include padding.
        const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        QRgb* pixels = reinterpret_cast<QRgb*>(image_.bits());
        int error = dx + dy;
        for (;;) {
            // Uncut lines may run beyond the picture; this test keeps every write inside the
            // buffer.
            if (ax >= 0 && ax < w && ay >= 0 && ay < h) {
                pixels[ay * stride + ax] = colour;
            }
            if (ax == bx && ay == by) {
                break;
            }
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                ax += sx;
            }
            if (twice <= dx) {
                error += dx;
                ay += sy;
            }
        }
    }

    PlotHost& host_;
    SurfaceView view_;
    QImage image_;
    std::vector<QLineF> pending_;
    // Colour and width of every line in pending_; Line sets both before queuing.
    RgbColour pendingColour_ = 0;
    int pendingWidth_ = 1;
    bool dragging_ = false;
    // Press and current positions of a drag, in widget pixels.
    QPointF p1_, p2_;
};

// ---- the form GRAFICA ----------------------------------------------------------------------

// A picture button of the strip; pan buttons swallow the keys typed while they have the focus.
class PictureButton : public QToolButton {
public:
    PictureButton(QWidget* parent, bool takesKeys) : QToolButton(parent), takesKeys_(takesKeys) {}

protected:
    // Neither branch calls QToolButton's own handler, so no key presses a button. Ignored keys go
    // on to PlotWindow::keyPressEvent; accepted ones stop here.
    void keyPressEvent(QKeyEvent* event) override {
        if (takesKeys_) {
            event->ignore(); // goes on to the window's key routine
        } else {
            event->accept();
        }
    }

private:
    bool takesKeys_;
};

class PlotWindow : public QWidget {
public:
    explicit PlotWindow(PlotHost& host)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host) {
        setObjectName("GRAFICA");
        setWindowTitle(QApplication::applicationDisplayName());
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(192, 192, 192));
        setPalette(pal);

        // Buttons are square, with side kButtonTwips converted with the horizontal twips-to-pixels
        // factor.
        const int size = platform::TwipsToPixelsX(kButtonTwips);
        for (const ButtonLayout& entry : kButtons) {
            const bool pan = PanOf(entry.button).has_value();
            // Non-pan buttons pass keys on; pan buttons swallow them.
            auto* button = new PictureButton(this, !pan);
            button->setObjectName(entry.name);
            button->setGeometry(platform::TwipsToPixelsX(entry.leftTwips), 0, size, size);
            button->setIcon(ButtonPicture(entry.button));
            button->setIconSize(QSize(size - 2, size - 2));
            button->setToolTip(platform::ToQString(Translate(entry.tooltip)));
            // Pan buttons take the focus only when clicked, so tabbing skips them.
            button->setFocusPolicy(pan ? Qt::ClickFocus : Qt::StrongFocus);
            const Button which = entry.button;
            QObject::connect(button, &QToolButton::clicked, this, [this, which] { Clicked(which); });
            buttons_[static_cast<std::size_t>(entry.button)] = button;
        }
        // ZoomOff stays hidden until zoom mode is on. Raised above ZoomOn at the same place, it
        // covers ZoomOn and takes its clicks while shown.
        Picture(Button::ZoomOff)->hide();
        Picture(Button::ZoomOff)->raise();
        surface_ = new PlotSurface(host, this);
        // The surface starts below the strip; LayOutSurface sets its size.
        surface_->move(0, platform::TwipsToPixelsY(kSurfaceTopTwips));
    }

    PlotSurface& surface() { return *surface_; }
    QToolButton* Picture(Button button) { return buttons_[static_cast<std::size_t>(button)]; }

    void Clicked(Button button) {
        Plotter& plotter = host_.plotter();
        // Pan does nothing outside zoom mode or before a zoom rectangle exists.
        if (auto pan = PanOf(button)) {
            plotter.Pan(*pan);
            return;
        }
        switch (button) {
        case Button::ZoomOn:
            plotter.SetZoomMode(true);
            Picture(Button::ZoomOff)->show();
            break;
        case Button::ZoomOff:
            plotter.SetZoomMode(false);
            Picture(Button::ZoomOff)->hide();
            break;
        case Button::WholePlot:
            Picture(Button::ZoomOff)->hide();
            plotter.WholePlot();
            break;
        case Button::Print:
            host_.Print(false);
            break;
        case Button::PrintFitted:
            host_.Print(true);
            break;
        case Button::Dxf:
            host_.ExportDxf({});
            // When the window is still loaded after the export, the whole plot is shown again with
            // zoom mode off.
            if (host_.IsLoaded()) {
                Picture(Button::ZoomOff)->hide();
                plotter.WholePlot();
            }
            break;
        case Button::Exit:
            close();
            break;
        default:
            break;
        }
    }

    // The zoom-off picture follows the zoom mode that the end of a plot may have cleared.
    void SyncZoomPicture() { Picture(Button::ZoomOff)->setVisible(host_.plotter().ZoomMode()); }

    void EnableOutputButtons(bool print, bool dxf) {
        Picture(Button::Print)->setEnabled(print);
        Picture(Button::PrintFitted)->setEnabled(print);
        Picture(Button::Dxf)->setEnabled(dxf);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        // Only a single ASCII character is passed on, upper-cased, so 's' and 'S' both reach
        // KeyTyped as 'S'. Every key is accepted.
        if (text.size() == 1 && text[0].unicode() < 128) {
            host_.KeyTyped(static_cast<char>(text[0].toUpper().unicode()));
        }
        event->accept();
    }

    void closeEvent(QCloseEvent* event) override {
        event->accept();
        // Accepted first: the window does close, and WindowClosing then schedules its deletion.
        host_.WindowClosing();
    }

private:
    PlotHost& host_;
    // Indexed by Button value and filled in the constructor.
    std::array<QToolButton*, kButtons.size()> buttons_{};
    PlotSurface* surface_ = nullptr;
};

// ---- PlotHost --------------------------------------------------------------------------------

PlotHost::PlotHost(QWidget* mainWindow) : mainWindow_(mainWindow), plotter_(*this) {
    // Evaluated at each new plot, so a change of module or language suffix applies from the next
    // PlotOpen.
    plotter_.SetPenTableSource([] {
        return JoinPath(platform::ProgramFolder(), PenTableFileName(ModuleNumber(), LanguageSuffix()));
    });
    // Default handlers: printing and DXF export of this plotter's record. SetPrintHandler and
    // SetDxfHandler replace them.
    printHandler_ = [this](bool fitToSheet) { PlotPrint(plotter_, fitToSheet, *this, DataSet()); };
    dxfHandler_ = [this](const std::string& path) { PlotExportDxf(plotter_, DataSet(), path, *this); };
}

std::string PlotHost::DataSet() const {
    // Without a source the data set comes from the run request; a failed read gives an empty
    // string.
    if (dataSetSource_) {
        return dataSetSource_();
    }
    RunRequest request;
    return ReadRunRequest(request) ? request.dataSet : std::string();
}

PlotHost::~PlotHost() {
    if (window_) {
        // Unloaded with the program: the window goes at once, the main window gets its input back.
        std::unique_ptr<PlotWindow> window = std::move(window_);
        GiveMainWindowBack();
        plotter_.WindowUnloaded();
    }
}

void PlotHost::GiveMainWindowBack() {
    if (mainWindow_) {
        mainWindow_->setEnabled(true);
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
}

QWidget* PlotHost::Window() const {
    return window_.get();
}

void PlotHost::Close() {
    if (window_) {
        window_->close();
    }
}

void PlotHost::WaitUntilClosed() {
    if (!window_) {
        return;
    }
    // Returns when the window named GRAFICA closes, with this host's script commands available
    // meanwhile.
    platform::WaitForWindow(window_.get(), "GRAFICA", ScriptedActions());
}

void PlotHost::SetPrintHandler(std::function<void(bool)> handler) {
    printHandler_ = std::move(handler);
    if (window_) {
        // Output buttons are enabled only while a handler exists, whether the handler changes
        // before or after the window loads.
        window_->EnableOutputButtons(bool(printHandler_), bool(dxfHandler_));
    }
}

void PlotHost::SetDxfHandler(std::function<void(const std::string&)> handler) {
    dxfHandler_ = std::move(handler);
    if (window_) {
        window_->EnableOutputButtons(bool(printHandler_), bool(dxfHandler_));
    }
}

void PlotHost::Print(bool fitToSheet) {
    if (printHandler_) {
        printHandler_(fitToSheet);
    }
}

void PlotHost::ExportDxf(const std::string& path) {
    if (dxfHandler_) {
        dxfHandler_(path);
    }
}

platform::ScriptHandler PlotHost::ScriptedActions() {
    platform::ScriptHandler handler;
    handler.knows = [this](const std::string& line) {
        const std::string command = ToLowerAscii(TrimBlanks(line));
        // Matching ignores case and surrounding blanks. "print" is known only with a print
        // handler, and "dxf <path>" only with a DXF handler; a bare "dxf" is not known.
        return (printHandler_ && command == "print") || (dxfHandler_ && command.rfind("dxf ", 0) == 0);
    };
    handler.run = [this](const std::string& line) {
        const std::string_view command = TrimBlanks(line);
        if (EqualsIgnoreCase(command, "print")) {
            Print(false);
        } else {
            // Any other line is taken as a dxf command: "  DXF out.dxf " trims to "DXF out.dxf",
            // and the rest after four characters gives "out.dxf".
            ExportDxf(std::string(TrimBlanks(command.substr(4))));
        }
    };
    return handler;
}

QImage PlotHost::SurfaceImage() const {
    return window_ ? window_->surface().image() : QImage();
}

void PlotHost::KeyTyped(char key) {
    switch (key) {
    case 'S':
        Print(false);
        break;
    case 'I':
        Print(true);
        break;
    case 'D':
        ExportDxf({});
        break;
    case 'U':
        Close();
        break;
    default:
        break;
    }
}

void PlotHost::WindowClosing() {
    GiveMainWindowBack();
    plotter_.WindowUnloaded();
    if (window_) {
        // The window is still inside its closeEvent, so ownership is released and Qt deletes it
        // later.
        window_.release()->deleteLater();
    }
}

void PlotHost::SetTitle(const std::string& title) {
    title_ = title;
    // An empty title leaves the window's current title; LoadWindow starts with the application's
    // display name.
    if (window_ && !title_.empty())
        window_->setWindowTitle(platform::ShownTextToQString(title_));
}

void PlotHost::LoadWindow() {
    // Creating the window replaces any previous one held in window_.
    window_ = std::make_unique<PlotWindow>(*this);
    if (!title_.empty())
        window_->setWindowTitle(platform::ShownTextToQString(title_));
    window_->EnableOutputButtons(bool(printHandler_), bool(dxfHandler_));
    if (mainWindow_) {
        // The main window stays disabled until GiveMainWindowBack, when the plot window closes or
        // the host is destroyed.
        mainWindow_->setEnabled(false);
    }
    // A new window starts drawing at one pixel, until the plotter sends a width.
    lineWidth_ = 1;
}

SurfaceSize PlotHost::LayOutSurface() {
    // The window with its title bar and borders fills the screen's work area (the screen less the
    // window system's bars), so the whole sheet and the button strip are on the screen.
    const platform::ScreenMetrics& screen = platform::Screen();
    platform::TwipsRect area = screen.WorkAreaTwips();
    // A work area without size falls back to the full screen.
    if (area.width <= 0 || area.height <= 0) area = {0, 0, screen.ScreenWidthTwips(), screen.ScreenHeightTwips()};
    const int frameX = 2 * platform::TwipsToPixelsX(screen.BorderWidthTwips());
    const int frameY =
        2 * platform::TwipsToPixelsY(screen.BorderHeightTwips()) + platform::TwipsToPixelsY(screen.CaptionHeightTwips());
    // The window's inner size is the work area less two borders each way and the caption.
    const int windowWidth = std::max(1, platform::TwipsToPixelsX(area.width) - frameX);
    const int windowHeight = std::max(1, platform::TwipsToPixelsY(area.height) - frameY);
    const int strip = platform::TwipsToPixelsY(kStripTwips);
    const int border = 1;
    // The surface is the window less the strip and a one-pixel border on each side, never below 1
    // x 1.
    SurfaceSize size{std::max(1, windowWidth - 2 * border), std::max(1, windowHeight - strip - 2 * border)};
    // A fixed size stops the user from resizing the window away from this layout.
    window_->setFixedSize(windowWidth, windowHeight);
    window_->move(platform::TwipsToPixelsX(area.left), platform::TwipsToPixelsY(area.top)); // the frame's corner
    // Resized before returning, so SetView sees the new size and enlarges its image to match.
    window_->surface().resize(size.width, size.height);
    return size;
}

void PlotHost::ShowView(const SurfaceView& view) {
    PlotSurface& surface = window_->surface();
    surface.SetView(view);
    if (!window_->isVisible()) {
        window_->show();
        // Script registration happens only when the window is first shown, not on every view
        // change.
        platform::RegisterScriptedWindow(window_.get(), "GRAFICA", ScriptedActions());
        window_->raise();
    }
    window_->SyncZoomPicture();
    surface.update();
    // Lets the window repaint between calls of a long plot.
    QCoreApplication::processEvents();
}

void PlotHost::PageSize(double& width, double& height) {
    const QRectF page = platform::SharedPrinter().pageLayout().paintRect(QPageLayout::Millimeter);
    // The paint rectangle is rounded to whole millimetres and then turned into centimetres: 190.4
    // mm gives 19.0 cm.
    width = std::round(page.width()) / 10;
    height = std::round(page.height()) / 10;
}

void PlotHost::ClearSurface() {
    if (window_) {
        window_->surface().Clear();
    }
}

void PlotHost::SetLineWidth(int pixels) {
    // Used for every later DrawLine until the next call.
    lineWidth_ = pixels;
}

void PlotHost::DrawLine(double x1, double y1, double x2, double y2, RgbColour colour) {
    if (window_) {
        window_->surface().Line(x1, y1, x2, y2, colour, lineWidth_);
    }
}

void PlotHost::DrawSheetOutline(double width, double height, RgbColour colour) {
    if (window_) {
        window_->surface().Outline(width, height, colour);
    }
}

void PlotHost::DrawText(const ScreenTextRequest& text) {
    if (window_) {
        window_->surface().Text(text);
    }
}

void PlotHost::Flush() {
    if (window_) {
        window_->surface().FlushLines();
    }
}

void PlotHost::PlotEnded() {
    // The end of a plot clears zoom mode, so the zoom-off picture is synced and the window takes
    // the focus for the key commands.
    if (window_) {
        window_->SyncZoomPicture();
        window_->raise();
        window_->activateWindow();
        window_->setFocus();
    }
}

void PlotHost::SetBusy(bool busy) {
    platform::SetWaitCursor(busy);
}

void PlotHost::ReportFailure(const PlotFailure& failure) {
    std::string text = Translate(failure.text);
    // A status message takes precedence over the detail; only one of them is appended.
    if (!failure.status.ok()) {
        text += "\n" + StatusMessage(failure.status);
    } else if (!failure.detail.empty()) {
        text += "\n" + failure.detail;
    }
    // The user can go on: the program and its windows stay as they are.
    platform::SetWaitCursor(false);
    platform::MessageBox(text, platform::WarningTitle(), platform::MsgIcon::Critical);
}

} // namespace orvelt::plot
