// The plot window GRAFICA: shows the plot of the program's Plotter at equal scales, with its button
// strip (zoom rectangle, whole plot, eight pans, print, print fitted, DXF, exit) and keys. While it is
// loaded the program's main window is disabled; whatever closes it gives that window back.
#pragma once

#include "platform/script.h"
#include "plot/plotsink.h"
#include "plot/plotter.h"

#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace orvelt::plot {

class PlotWindow; // the form GRAFICA (Qt widget), loaded while a plot is shown

// The plot library of a program: the Plotter that callers draw with, drawing on the plot window.
class PlotHost : public PlotSink {
public:
    // mainWindow: the window to disable while the plot window is loaded (menu1); may be null.
    // Every new plot reads the pen table of the current language (ModuleNumber, LanguageSuffix)
    // from the program folder, unless plotter().SetPenTablePath names another file.
    explicit PlotHost(QWidget* mainWindow = nullptr);
    ~PlotHost() override;
    PlotHost(const PlotHost&) = delete;
    PlotHost& operator=(const PlotHost&) = delete;

    // The drawing interface: PlotOpen, Plot, Symbol, NewPen.
    Plotter& plotter() { return plotter_; }
    const Plotter& plotter() const { return plotter_; }

    void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    // The title of the plot window, naming what it shows (text in the chosen language): the window
    // loaded now and the next ones take it. Without one, the program's name.
    void SetTitle(const std::string& title);

    // The plot window while it is loaded, else null.
    QWidget* Window() const;
    bool IsLoaded() const { return Window() != nullptr; }
    // Closes (unloads) the plot window, as its exit button does.
    void Close();
    // Waits with a nested event loop until the plot window is closed; scripted, it takes the next
    // answers ("close").
    void WaitUntilClosed();

    // Printing (fitToSheet false: real scale) and DXF export, run by their buttons, keys and script
    // lines ("print", "dxf <path>"). Every host starts with the library's own: PlotPrint on the
    // shared printer and PlotExportDxf; an empty handler disables the buttons.
    void SetPrintHandler(std::function<void(bool fitToSheet)> handler);
    // The DXF handler gets the path of a script line, or an empty path when it must ask for one.
    void SetDxfHandler(std::function<void(const std::string& path)> handler);

    // The current data set, whose name a DXF export proposes: by default line 1 of `temporan` in the
    // current folder; a program may give its own (orvelt32 its CurrentDataSet).
    void SetDataSetSource(std::function<std::string()> source) { dataSetSource_ = std::move(source); }
    std::string DataSet() const;

    // What the drawing surface shows now (for tests and screenshots); null when not loaded.
    QImage SurfaceImage() const;

    // ---- PlotSink ----
    void LoadWindow() override;
    SurfaceSize LayOutSurface() override;
    void ShowView(const SurfaceView& view) override;
    void PageSize(double& width, double& height) override;
    void ClearSurface() override;
    void SetLineWidth(int pixels) override;
    void DrawLine(double x1, double y1, double x2, double y2, RgbColour colour) override;
    void DrawSheetOutline(double width, double height, RgbColour colour) override;
    void DrawText(const ScreenTextRequest& text) override;
    void Flush() override;
    void PlotEnded() override;
    void SetBusy(bool busy) override;
    void ReportFailure(const PlotFailure& failure) override;

private:
    friend class PlotWindow;
    void WindowClosing();    // the window's unload: main window back, plotter told
    void KeyTyped(char key); // PlotWindowKey, key in upper case
    void Print(bool fitToSheet);
    void ExportDxf(const std::string& path);
    // The script lines the window knows besides "close": "print", "dxf <path>".
    platform::ScriptHandler ScriptedActions();

    void GiveMainWindowBack();

    QPointer<QWidget> mainWindow_;
    Plotter plotter_;
    std::unique_ptr<PlotWindow> window_;
    int lineWidth_ = 1;
    std::function<void(bool)> printHandler_;
    std::function<void(const std::string&)> dxfHandler_;
    std::function<std::string()> dataSetSource_;
    std::string title_;
};

} // namespace orvelt::plot
