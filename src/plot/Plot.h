// TPlot: the plot without a window. It owns the curves (current and held),
// the coordinate system, the zoom stack and the drawing settings, scales the
// axes from the data and draws everything onto any TPlotCanvas, so screen,
// clipboard and printer share one Show. The interactive window forwards to
// it. Not thread-safe: used from the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/DataModel.h"
#include "plot/KooAxis.h"
#include "plot/PlotCanvas.h"
#include "plot/ZoomStack.h"

// Measures a text in the font currently set on the canvas in use.
using TTextMeasure = std::function<int(std::string_view)>;

// Where the surface's text room goes: the screen keeps half the X scale room
// above the plot, the clipboard picture and the printed page half the Y
// scale room.
enum class TPlotLayout { Screen, Page };

class TPlot {
public:
  TPlot();
  TPlot(const TPlot&) = delete;
  TPlot& operator=(const TPlot&) = delete;

  // ---- data ----
  // Ignored while the current data sets hold no curve, and for points with a
  // NaN or infinite coordinate (they have no place on any axis). When
  // continuous, recolours the current curve by its index and draws the
  // newest segment onto canvas (which may be null: then nothing is drawn).
  void AddData(TPlotCanvas* canvas, long double x, long double y);
  void NewCurve();
  void ClearData();
  void DeleteCurve(int index);
  void DeleteCurrentCurve();
  // Fresh current data sets (one empty red curve); ends any zoom and
  // switches automatic scaling on.
  void DeleteAllCurves();
  void Hold();
  void DeleteHeldCurves();
  int GetNumDataSets() const { return current_->Count(); }
  int GetNumHeldSets() const { return static_cast<int>(held_.size()); }
  int GetCurrentCurve() const { return current_->GetAktCurve(); }
  void SetCurrentCurve(int index) { current_->SetAktCurve(index); }
  TColor GetColor() const { return current_->GetCurveColor(); }
  void SetColor(TColor color) { current_->SetCurveColor(color); }
  TLineStyle GetStyle() const { return current_->GetCurveStyle(); }
  void SetStyle(TLineStyle style) { current_->SetCurveStyle(style); }
  TPlotSymbol GetPlotSymbol() const { return current_->GetPlotSymbol(); }
  void SetPlotSymbol(TPlotSymbol symbol) { current_->SetPlotSymbol(symbol); }
  bool GetContinuous() const { return continuous_; }
  void SetContinuous(bool continuous) { continuous_ = continuous; }
  const TDataCurveList& CurrentData() const { return *current_; }
  const TDataCurveList& HeldData(int index) const { return *held_[static_cast<std::size_t>(index)]; }

  // ---- axes, scaling, zoom ----
  TKooSystem& System() { return system_; }
  const TKooSystem& System() const { return system_; }
  void Setup() { system_.Setup(); }
  bool SetupDone() const { return system_.SetupDone(); }
  bool IsValid() const { return system_.IsValid(); }
  std::string GetInvalidStr() const { return system_.GetInvalidStr(); }

  int XToScreen(long double x) const;
  int YToScreen(long double y) const;
  long double ScreenToX(int pixel) const { return system_.X().CoordToValue(pixel); }
  long double ScreenToY(int pixel) const { return system_.Y().CoordToValue(pixel); }
  long double ScreenToXDec(int pixel) const { return system_.X().CoordToDec(pixel); }
  long double ScreenToYDec(int pixel) const { return system_.Y().CoordToDec(pixel); }
  std::pair<long double, long double> ScreenToXRange(int p1, int p2) const;
  std::pair<long double, long double> ScreenToYRange(int p1, int p2) const;

  // Setting a bound ends any zoom (flag and stack).
  void SetXFrom(long double value);
  void SetXTo(long double value);
  void SetYFrom(long double value);
  void SetYTo(long double value);
  long double GetXFrom() const { return system_.X().GetLower(); }
  long double GetXTo() const { return system_.X().GetUpper(); }
  long double GetYFrom() const { return system_.Y().GetLower(); }
  long double GetYTo() const { return system_.Y().GetUpper(); }
  // Only the flag changes; stored bounds are not converted.
  void SetLogXAxis() { system_.X().SetLog(true); }
  void SetLinXAxis() { system_.X().SetLog(false); }
  void SetLogYAxis() { system_.Y().SetLog(true); }
  void SetLinYAxis() { system_.Y().SetLog(false); }
  bool IsLogXAxis() const { return system_.X().IsLog(); }
  bool IsLogYAxis() const { return system_.Y().IsLog(); }
  bool GetAutoScale() const { return autoScale_; }
  void SetAutoScale(bool on) { autoScale_ = on; }
  bool IsZoomed() const { return zoomed_; }
  void SetZoom(bool zoomed) { zoomed_ = zoomed; }
  // Forgets the zoom-back steps; the bounds stay.
  void UnZoom() { stack_.Clear(); }
  bool CanZoomBack() const { return !stack_.IsEmpty(); }

  // Zooms to the pixel rectangle with corners (x1, y1) and (x2, y2), either
  // way round; refused (false) unless both x and y differ.
  bool Zoom(int x1, int y1, int x2, int y2);
  // Shifts both axes so that the content follows a mouse move from (xs, ys)
  // to (x, y); the zoom stack is left alone.
  void Pan(int xs, int ys, int x, int y);
  // One step back; false when the stack is empty.
  bool ZoomBack();

  void IncXScaleLineFactor();
  void DecXScaleLineFactor();
  void IncYScaleLineFactor();
  void DecYScaleLineFactor();
  void ResetScaleLineFactors();

  // Fits both axes to the current data sets (held curves take no part).
  void CalcScale();

  // ---- rendering ----
  void SetTextHeight(TTextMeasure measure) { textHeight_ = std::move(measure); }
  void SetTextWidth(TTextMeasure measure) { textWidth_ = std::move(measure); }
  // Binds both measures to the canvas; the canvas must outlive the binding
  // (or be replaced by the next one before the plot measures again).
  void BindTextMeasures(TPlotCanvas& canvas);
  void SetScaleSpace(TPlotCanvas& canvas);
  void SetLabelSpace(TPlotCanvas& canvas);
  void SetTitleSpace(TPlotCanvas& canvas);
  // All three text rooms.
  void SetTextRoom(TPlotCanvas& canvas);
  // Sets both axis extensions for a surface's rectangle from the text room.
  void SetExtensions(int left, int top, int right, int bottom, TPlotLayout layout);

  // Draws the whole plot; colour false draws every curve black. Nothing is
  // drawn for an invalid coordinate system.
  void Show(TPlotCanvas& canvas, bool colour);
  // Measures with the canvas, lays the plot out in the rectangle and draws
  // it: the one way onto the screen, the clipboard, the printed page and
  // the runner's files, so that each shows the same picture. The measures
  // are unbound again afterwards.
  void Render(TPlotCanvas& canvas, int left, int top, int right, int bottom, TPlotLayout layout, bool colour);

  bool GetGrid() const { return grid_; }
  void SetGrid(bool grid) { grid_ = grid; }
  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& GetXLabel() const { return system_.X().GetLabel(); }
  void SetXLabel(std::string label) { system_.X().SetLabel(std::move(label)); }
  const std::string& GetYLabel() const { return system_.Y().GetLabel(); }
  void SetYLabel(std::string label) { system_.Y().SetLabel(std::move(label)); }
  int GetTitleSpace() const { return titleSpace_; }

  // A plot symbol centred on (x, y) in the canvas's pen, at the sizes the
  // canvas's resolution calls for; drawn wherever it falls.
  static void DrawSymbol(TPlotCanvas& canvas, int x, int y, TPlotSymbol symbol);
  static TPenStyle PenStyleOf(TLineStyle style) { return PenStyleFromLineStyle(style); }

private:
  int TextH(TPlotCanvas& canvas, std::string_view text) const;
  int TextW(TPlotCanvas& canvas, std::string_view text) const;
  static void SetScaleTextStyle(TPlotCanvas& canvas);
  static void SetLabelTextStyle(TPlotCanvas& canvas);
  static void SetTitleTextStyle(TPlotCanvas& canvas);
  static void SetSolidLine(TPlotCanvas& canvas);
  static void SetDotLine(TPlotCanvas& canvas);
  static TPenStyle PenStyleFromLineStyle(TLineStyle style);

  // A text's box on the surface, from (left, top) up to (right, bottom).
  struct TTextBox {
    int left;
    int top;
    int right;
    int bottom;
    bool Intersects(const TTextBox& other) const
    {
      return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
  };

  // The frame, grid, scale and axis labels, in PlotScale.cpp.
  void DrawScale(TPlotCanvas& canvas);
  void DrawAxisScale(TPlotCanvas& canvas, TKooAxis& axis, const TScaleDivision& division);
  // Writes the division's labels, each only where it clears the label
  // written before it on the axis by a character's width and every box in
  // labelBoxes_ (the exponent markers, the other axis's labels).
  void DrawScaleLabels(TPlotCanvas& canvas, const TKooAxis& axis, const TScaleDivision& division);
  // Whether the labels of a division keep a character's width between
  // neighbours along the axis; the scale font must be set.
  bool LabelsClear(TPlotCanvas& canvas, const TKooAxis& axis, const TScaleDivision& division);
  TTextBox LabelBox(TPlotCanvas& canvas, const TKooAxis& axis, const TScaleDivision& division,
                    const TScaleLine& line);
  static bool ClearAlong(const TKooAxis& axis, const TTextBox& a, const TTextBox& b, int gap);
  void DrawGridLine(TPlotCanvas& canvas, const TKooAxis& axis, int pixel) const;
  // Writes "x 10" with the raised exponent (when draw is set); returns its box.
  TTextBox DrawAxisExponent(TPlotCanvas& canvas, const TKooAxis& axis, int exponent, bool draw);
  // Writes "10" with a raised exponent at scale line pixel (when draw is
  // set); returns the label's box.
  TTextBox ExponentOut(TPlotCanvas& canvas, const TKooAxis& axis, int pixel, const std::string& exponent,
                       bool draw);
  void DrawLabels(TPlotCanvas& canvas);
  // The curves and their symbols, in PlotCurves.cpp.
  void ShowCurves(TPlotCanvas& canvas, const TDataCurveList& curves, bool colour);
  void ShowData(TPlotCanvas& canvas, const TDataPointList& curve, bool colour);
  void ShowPlotSymbol(TPlotCanvas& canvas, int x, int y, TPlotSymbol symbol);
  void DrawAddedData(TPlotCanvas& canvas, const TDataPointList& curve);

public:
  // Cohen-Sutherland clipping of the segment (x1, y1)-(x2, y2) to the
  // rectangle [left, right] x [bottom, top] (bottom <= top as numbers; the
  // border is inside). Moves the end points onto the rectangle and returns
  // whether any part is visible.
  static bool ClipCurve(long double& x1, long double& y1, long double& x2, long double& y2, long double left,
                        long double right, long double bottom, long double top);

private:
  std::unique_ptr<TDataCurveList> current_;
  std::vector<std::unique_ptr<TDataCurveList>> held_;
  bool continuous_ = false;
  TKooSystem system_;
  bool autoScale_ = true;
  bool zoomed_ = false;
  TStack stack_;
  bool grid_ = true;
  TTextMeasure textHeight_;
  TTextMeasure textWidth_;
  int titleSpace_ = 0;
  std::string title_;
  // The surface's top-left corner, for the texts placed from it.
  int surfaceLeft_ = 0;
  int surfaceTop_ = 0;
  // The scale texts written so far by the drawing in progress.
  std::vector<TTextBox> labelBoxes_;
};
