/*
 * Lays out, paints, prints and stores one report page: a header and a footer around at most one
 * content object (a graph, a report or a pro report), chosen by SetPageKind. Positions are kept in
 * printer pixels taken from the current printer's device caps and are turned into screen pixels
 * through the zoom. Paint recomputes margins, page size, object layout and the background of
 * information lines in that order, each only when the printer or a flag calls for it. Printing and
 * export compose each sheet into a metafile, stepping a report through its sheets and putting the
 * sheet on screen back afterwards. Loading reads the stream into a trial page before reading it
 * into this one.
 */
#include "report/WPPage.h"

#include "data/Databuff.h"
#include "data/GlobalText.h"
#include "data/WPComp.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/EmfWriter.h"
#include "platform/graphics/Screen.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringList.h"
#include "report/DrawBounds.h"
#include "report/Intestazione.h"
#include "report/WPGraph.h"
#include "report/wpreport.h"

#include <algorithm>
#include <cstdlib>

namespace vx {

namespace {

// Version 2 records add the information font, its colour and the two information lines after the
// page name; ReadPageRecord still accepts older records without them.
constexpr uint16_t kRecordVersion = 2;

// Every page geometry (resolution, offsets, printable size) comes from the currently selected
// printer, so a printer change moves everything.
const TDeviceCaps& Caps() {
    return Printer().Caps();
}

// Screen resolution, the other side of each printer-to-screen conversion.
int32_t ScreenDpi() {
    return Screen().PixelsPerInch;
}

} // namespace

// The page name starts as a global text, and the information font starts as the default font.
TWPPage::TWPPage(TComponent* owner)
    : TComponent(owner), pagename(GlobalText("IDS_0")), infofont_(CreateDefaultFont()) {
    // The header and the footer exist for the page's whole life; any change in either one comes
    // back through ObjectChanged as a relayout and a repaint.
    for (TIntestazione** part : {&header_, &footer_}) {
        *part = new TIntestazione(this);
        (*part)->SetParent(this);
        (*part)->OnChange = [this](TComponent*) { ObjectChanged(); };
    }
    // With no printer selected (index below 0) the page starts in portrait.
    printerorientation = PrinterIndex() >= 0 ? Printer().Orientation() : poPortrait;
    // The &d and &t fields of the information lines print this creation time, not the time of
    // printing.
    CreationTime = Now();
}

TWPPage::~TWPPage() {
    // The objects go before the page's own state, which their destructors may still reach.
    FreeContent();
    // Frees the components this page owns, the header and the footer among them.
    DestroyComponents();
}

// Header and footer always come first, then whichever of graph, report and pro report exist, in
// that order; ComposeToMetafile draws in this order.
std::vector<TMetaobj*> TWPPage::Objects() const {
    std::vector<TMetaobj*> list{header_, footer_};
    for (TMetaobj* content : {static_cast<TMetaobj*>(graph_), static_cast<TMetaobj*>(report_),
                              static_cast<TMetaobj*>(pro_)})
        if (content)
            list.push_back(content);
    return list;
}

// The pointers are reset so that Objects and later calls see no content rather than freed objects.
void TWPPage::FreeContent() {
    delete graph_;
    delete report_;
    delete pro_;
    graph_ = nullptr;
    report_ = nullptr;
    pro_ = nullptr;
}

// The header and footer take the data buffer here so their placeholders expand against the current
// tests.
void TWPPage::SetPageKind(TPAGEKIND kind) {
    header_->DataBuffer = DataBuffer;
    footer_->DataBuffer = DataBuffer;
    // A second call would otherwise leave the old content drawn on the page.
    FreeContent();
    pageKind_ = kind;
    TMetaobj* content = nullptr;
    switch (kind) {
    case PK_GRAPHIC:
        // Graph and pro report are also kept as the generic content to parent; the report needs
        // its callbacks before it is parented.
        content = graph_ = new TWPGraph(this, DataBuffer);
        break;
    case PK_REPORT:
        report_ = new TWPReport(this);
        report_->SetDataBuffer(DataBuffer);
        // The report asks the page to move the footer when its last content height changes, and to
        // lay the page out again when it turns to another sheet.
        report_->OnFooterPlacement = [this](TComponent*) { PlaceReportFooter(); };
        report_->OnCurrentPageChange = [this](TComponent*) { RelayoutReportPage(); };
        content = report_;
        break;
    case PK_REPORTPRO:
        content = pro_ = new TWPReportPRO(this);
        break;
    // Any other kind, pk_none included, leaves the page with only a header and a footer.
    default:
        break;
    }
    if (content)
        content->SetParent(this);
    // The new content is placed by the next Paint, through the relayout flag.
    objectRelayout_ = true;
    Invalidate();
}

void TWPPage::SetZoomPercent(uint32_t value) {
    if (value == zoomPercent_)
        return;
    zoomPercent_ = value;
    // A negative ParentWidth means the page has not been placed in a parent yet; only the value is
    // stored then.
    if (ParentWidth >= 0)
        UpdatePageSize();
}

// These flags make the next Paint recompute size, layout and background, and make the report
// paginate again.
void TWPPage::InvalidateAll() {
    backgroundDirty_ = true;
    busy_ = true;
    fullRefresh_ = true;
    if (report_)
        report_->NeedsPagination = true;
    InvalidateObjects();
}

// Marks every object for redrawing and paints at once, rather than waiting for a later Paint.
void TWPPage::InvalidateObjects() {
    for (TMetaobj* o : Objects())
        o->Dirty = true;
    Paint();
}

void TWPPage::ObjectChanged() {
    objectRelayout_ = true;
    Invalidate();
}

// An editing cell is switched off first; if a part is still in edit mode after that, the clearing
// stops and returns false, and the graph's axes stay selected.
bool TWPPage::ClearSelection() {
    for (TIntestazione* part : {header_, footer_}) {
        if (part->EditMode())
            part->SwitchCellEditor();
        if (part->EditMode())
            return false;
    }
    // Selected axes are drawn highlighted: the picture must lose the highlight too.
    if (graph_ && graph_->SelectedAxisCount() > 0) {
        graph_->DeselectAxes();
        graph_->Dirty = true;
        graph_->Invalidate();
    }
    return true;
}

int TWPPage::SelectedAxisCount() const {
    return graph_ ? graph_->SelectedAxisCount() : 0;
}

void TWPPage::EditGraphSections() {
    if (graph_)
        graph_->EditSections();
}

void TWPPage::Invalidate() {
    // Qualified to call the free vx::Invalidate; unqualified, it would resolve to this member and
    // recurse.
    vx::Invalidate(*this);
    ViewChanged();
}

void TWPPage::ViewChanged() {
    if (OnViewChanged)
        OnViewChanged(*this);
}

// The rectangle is only meaningful during a header or footer drag; otherwise there is none.
std::optional<TRect> TWPPage::DragRect() const {
    if (!dragging_)
        return std::nullopt;
    return dragRect_;
}

// ---- conversions ----

double TWPPage::PixelsToUnits(const TDeviceCaps& dc, Tunitadimisura unit, bool horizontal,
                              int32_t pixels) {
    // Horizontal values use the horizontal printer DPI, vertical ones the vertical DPI, because
    // the two can differ.
    return vx::PixelsToUnits(horizontal ? dc.LogPixelsX : dc.LogPixelsY, unit, pixels);
}

int32_t TWPPage::UnitsToPixels(const TDeviceCaps& dc, Tunitadimisura unit, bool horizontal,
                               double value) {
    return vx::UnitsToPixels(horizontal ? dc.LogPixelsX : dc.LogPixelsY, unit, value);
}

// For example a 600 dpi printer on a 96 dpi screen gives 6.25 printer pixels per screen pixel.
double TWPPage::PrinterScreenRatio(bool horizontal) const {
    const TDeviceCaps& c = Caps();
    return double(horizontal ? c.LogPixelsX : c.LogPixelsY) / ScreenDpi();
}

namespace {

// Stored records may carry a zoom of 0, which must never divide, or one that would make the
// page on screen larger than memory.
int64_t Zoom(uint32_t zoom) {
    return std::clamp(zoom, TDrawBounds::ZoomMin, TDrawBounds::ZoomMax);
}

// Undoes the zoom and then scales from screen DPI to printer DPI, computing in 64 bits so that
// v*100 cannot overflow. Example with zoom 100 (inside the limits), 600 dpi printer and 96 dpi
// screen: v=100 gives s=100 and 100*600/96 = 625.
int32_t ScreenToPrinter(int32_t v, uint32_t zoom, int32_t printerDpi) {
    const int64_t s = Round(double(int64_t(v) * 100) / double(Zoom(zoom)));
    return int32_t(Round(double(s * printerDpi) / ScreenDpi()));
}

// The reverse conversion; a printer DPI below 1 is taken as 1 so that it never divides by zero.
// Example: 625 printer pixels at 600 dpi give 625*96/600 = 100, and zoom 100 keeps 100.
int32_t PrinterToScreen(int32_t v, uint32_t zoom, int32_t printerDpi) {
    const int64_t s = Round(double(int64_t(v) * ScreenDpi()) / std::max(printerDpi, 1));
    return int32_t(Round(double(s * Zoom(zoom)) / 100.0));
}

} // namespace

int32_t TWPPage::ScreenToPrinterX(int32_t v) const {
    return ScreenToPrinter(v, zoomPercent_, Caps().LogPixelsX);
}

int32_t TWPPage::ScreenToPrinterY(int32_t v) const {
    return ScreenToPrinter(v, zoomPercent_, Caps().LogPixelsY);
}

int32_t TWPPage::PrinterToScreenX(int32_t v) const {
    return PrinterToScreen(v, zoomPercent_, Caps().LogPixelsX);
}

int32_t TWPPage::PrinterToScreenY(int32_t v) const {
    return PrinterToScreen(v, zoomPercent_, Caps().LogPixelsY);
}

// Paper width in screen pixels at the zoom. Example: 4960 printer pixels, a ratio of 6.25 and zoom
// 100 give 4960/6.25 = 793.6, rounded to 794.
int32_t TWPPage::ScreenPageWidth() const {
    return int32_t(Round(double(Caps().PhysicalWidth) * double(Zoom(zoomPercent_)) /
                         PrinterScreenRatio(true) / 100));
}

int32_t TWPPage::ScreenPageHeight() const {
    return int32_t(Round(double(Caps().PhysicalHeight) * double(Zoom(zoomPercent_)) /
                         PrinterScreenRatio(false) / 100));
}

// Index 0 to 3 gives left, top, right or bottom of the printable area on screen; any index above 2
// gives the bottom.
int32_t TWPPage::PrintableRectOnScreen(int i) const {
    const TDeviceCaps& c = Caps();
    switch (i) {
    case 0:
        return PrinterToScreenX(c.PhysicalOffsetX);
    case 1:
        return PrinterToScreenY(c.PhysicalOffsetY);
    case 2:
        return PrinterToScreenX(c.PhysicalOffsetX) + PrinterToScreenX(c.HorzRes);
    default:
        return PrinterToScreenY(c.PhysicalOffsetY) + PrinterToScreenY(c.VertRes);
    }
}

// The same four edges, moved inside the margins; right and bottom add the converted inner width
// and height to the left and top.
int32_t TWPPage::MarginRectOnScreen(int i) const {
    const TDeviceCaps& c = Caps();
    const int32_t left = PrinterToScreenX(c.PhysicalOffsetX + mL_);
    const int32_t top = PrinterToScreenY(c.PhysicalOffsetY + mT_);
    switch (i) {
    case 0:
        return left;
    case 1:
        return top;
    case 2:
        return left + PrinterToScreenX(c.HorzRes - (mR_ + mL_));
    default:
        return top + PrinterToScreenY(c.VertRes - (mB_ + mT_));
    }
}

// A percentage of the height between the margins, in printer pixels. The height is floored at 0
// and the percentage clamped to 0..Percent. Example: VertRes 7000 and margins of 300 each leave
// 6400, and 10 percent gives 640.
int32_t TWPPage::PercentHeight(int32_t percent) const {
    return MulDiv(std::max(Caps().VertRes - (mT_ + mB_), 0),
                  std::clamp(percent, 0, TDrawBounds::Percent), 100);
}

// ---- paint ----

bool TWPPage::PrinterChanged() {
    // First paint after a printer switch from 0 to 1: remembered 0 becomes -2 and true is
    // returned. Second paint: -2 becomes 1 and true again. Third paint: the values are equal and
    // false is returned.
    const int index = PrinterIndex();
    if (index == rememberedPrinter_)
        return false;
    // One change is reported on two successive paints.
    rememberedPrinter_ = rememberedPrinter_ == -2 ? index : -2;
    return true;
}

// Margins are stored in millimetres, clamped to 0..MarginMm, and converted with the DPI of their
// direction; 10 mm at 600 dpi is about 236 printer pixels.
void TWPPage::UpdateMargins() {
    const TDeviceCaps& c = Caps();
    const auto mm = [](int32_t margin) { return std::clamp(margin, 0, TDrawBounds::MarginMm); };
    mL_ = UnitsToPixels(c, UM_mm, true, mm(MarginLeft));
    mR_ = UnitsToPixels(c, UM_mm, true, mm(MarginRight));
    mT_ = UnitsToPixels(c, UM_mm, false, mm(MarginTop));
    mB_ = UnitsToPixels(c, UM_mm, false, mm(MarginBottom));
}

// The page is centred in its parent when the parent is wider, otherwise it sits at the left,
// always 10 pixels from the top.
void TWPPage::UpdatePageSize() {
    layoutNeeded_ = false;
    width_ = ScreenPageWidth();
    height_ = ScreenPageHeight();
    left_ = ParentWidth > width_ ? (ParentWidth - width_) / 2 : 0;
    top_ = 10;
    // Each object is hidden while its coordinates are applied and then set back to its own
    // visibility.
    for (TMetaobj* o : Objects()) {
        const bool visible = o->Visible();
        o->SetVisible(false);
        o->ApplyCoords();
        o->SetVisible(visible);
        o->Invalidate();
    }
    Invalidate();
}

void TWPPage::PlaceObject(TMetaobj& object, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
    object.SetCoord(0, left);
    object.SetCoord(1, top);
    object.SetCoord(2, right);
    object.SetCoord(3, bottom);
    object.Dirty = true;
}

// All coordinates are in printer pixels, with origin at the paper corner (hence the physical
// offsets); a disabled header takes no height.
void TWPPage::LayoutGraphPage() {
    const TDeviceCaps& c = Caps();
    const int32_t left = c.PhysicalOffsetX + mL_;
    const int32_t right = c.PhysicalOffsetX + c.HorzRes - mR_;
    const int32_t top = c.PhysicalOffsetY + mT_;
    const int32_t headerPart = header_->Enabled() ? PercentHeight(AltezzaIntestazione) : 0;
    if (header_->Enabled())
        PlaceObject(*header_, left, top, right, top + headerPart);
    // With a footer, the graph ends where the footer begins, so the footer ends at the bottom
    // margin. Example: offset 100, VertRes 7000, margins 300, footer 10 percent (640) gives
    // graphBottom 6160 and a footer from 6160 to 6800.
    int32_t graphBottom = c.PhysicalOffsetY + c.VertRes - mB_;
    if (footer_->Enabled())
        graphBottom = top + headerPart + c.VertRes -
                      (mT_ + mB_ + headerPart + PercentHeight(Altezzapiepagina));
    if (graph_) {
        graph_->SetCoord(0, left);
        graph_->SetCoord(1, top + headerPart);
        graph_->SetCoord(2, right);
        graph_->SetCoord(3, graphBottom);
    }
    if (footer_->Enabled())
        PlaceObject(*footer_, left, graphBottom, right,
                    graphBottom + PercentHeight(Altezzapiepagina));
}

// Only called from Paint once report_ is known to exist; disabled parts hand the report a height
// of 0.
void TWPPage::LayoutReportObjects() {
    LayoutReportPage();
    report_->NeedsPagination = true;
    report_->Dirty = true;
    report_->SetHeaderHeight(header_->Enabled() ? header_->GetCoord(5) : 0);
    report_->SetFooterHeight(footer_->Enabled() ? footer_->GetCoord(5) : 0);
    header_->Invalidate();
    footer_->Invalidate();
}

void TWPPage::LayoutReportPage() {
    if (!report_)
        return;
    const TDeviceCaps& c = Caps();
    const int32_t left = c.PhysicalOffsetX + mL_;
    const int32_t right = c.PhysicalOffsetX + c.HorzRes - mR_;
    const int32_t top = c.PhysicalOffsetY + mT_;
    // While sheets are composed for printing or export, the sheet being composed decides
    // visibility, not the one on screen.
    const int page = composing_ >= 0 ? composing_ : report_->CurrentPage();
    const int last = report_->PageCount() - 1;
    // The header shows on the first sheet, and on every sheet when the report repeats it; the
    // footer likewise shows on the last sheet or on every sheet.
    header_->SetVisible(page == 0 || report_->RipetiINT);
    if (header_->Enabled())
        PlaceObject(*header_, left, top, right, top + PercentHeight(AltezzaIntestazione));
    report_->SetCoord(0, left);
    report_->SetCoord(1, top);
    report_->SetCoord(2, right);
    report_->SetCoord(3, c.PhysicalOffsetY + c.VertRes - mB_);
    footer_->SetVisible(page == last || report_->RipetiPie);
    if (footer_->Enabled()) {
        // On the last sheet, unless the footer is pinned to the bottom, the footer follows right
        // below the report's content on that sheet.
        const int32_t footerTop =
            !report_->piepagina_on_bottom && page == last
                ? top + report_->LastPageContentHeight()
                : c.PhysicalOffsetY + c.VertRes - mB_ - PercentHeight(Altezzapiepagina);
        PlaceObject(*footer_, left, footerTop, right, footerTop + PercentHeight(Altezzapiepagina));
    }
}

void TWPPage::RelayoutReportPage() {
    LayoutReportPage();
    ShowBackground();
}

// Called by the report; unlike LayoutReportPage it ignores which sheet is shown and only follows
// the bottom-pinning flag. OnChange fires even without a report or a footer.
void TWPPage::PlaceReportFooter() {
    if (report_ && footer_->Enabled()) {
        const TDeviceCaps& c = Caps();
        const int32_t top =
            report_->piepagina_on_bottom
                ? c.PhysicalOffsetY + c.VertRes - mB_ - PercentHeight(Altezzapiepagina)
                : c.PhysicalOffsetY + mT_ + report_->LastPageContentHeight();
        PlaceObject(*footer_, c.PhysicalOffsetX + mL_, top, c.PhysicalOffsetX + c.HorzRes - mR_,
                    top + PercentHeight(Altezzapiepagina));
    }
    if (OnChange)
        OnChange(*this);
}

void TWPPage::ShowBackground() {
    RenderBackground(background_);
    ViewChanged();
}

void TWPPage::Paint() {
    // The printer check must come before margins and size, because both come from the printer's
    // caps.
    const bool changed = PrinterChanged();
    UpdateMargins();
    if (changed || layoutNeeded_ || fullRefresh_)
        UpdatePageSize();
    // Layout comes after the page size and margins it reads from.
    if (changed || objectRelayout_ || fullRefresh_) {
        if (pageKind_ == PK_GRAPHIC)
            LayoutGraphPage();
        else if (pageKind_ == PK_REPORT && report_)
            LayoutReportObjects();
    }
    const TDeviceCaps& c = Caps();
    // The background is redrawn whenever its size no longer matches the printable area, so a
    // printer with another resolution gets a new one.
    if (changed || background_.Width() != c.HorzRes || background_.Height() != c.VertRes ||
        backgroundDirty_)
        RenderBackground(background_);
    DrawMarginFrame();
    fullRefresh_ = false;
    objectRelayout_ = false;
    busy_ = false;
    ViewChanged();
}

// The block ends the canvas before the dirty flag is cleared, so the recording into the picture is
// finished first.
void TWPPage::RenderBackground(Metafile& picture) {
    const TDeviceCaps& c = Caps();
    picture.Clear();
    picture.SetSize(c.HorzRes, c.VertRes);
    {
        TMetafileCanvas canvas(picture, c);
        DrawInfoLines(canvas);
    }
    backgroundDirty_ = false;
}

// The frame picture is cleared and resized even when margins are hidden, so hiding them leaves an
// empty frame rather than an old one.
void TWPPage::DrawMarginFrame() {
    const TDeviceCaps& c = Caps();
    marginFrame_.Clear();
    marginFrame_.SetSize(c.HorzRes, c.VertRes);
    TMetafileCanvas canvas(marginFrame_, c);
    canvas.Pen.Style = psDot;
    canvas.Pen.Color = TColor(0x808080);
    if (!ShowMargin)
        return;
    const int32_t r = c.HorzRes - mR_, b = c.VertRes - mB_;
    // The closing point repeats the first one to draw the fourth side of the dotted rectangle.
    canvas.Polyline({{mL_, mT_}, {mL_, b}, {r, b}, {r, mT_}, {mL_, mT_}});
}

// ---- information lines ----

void TWPPage::DrawInfoLines(TCanvas& canvas) {
    // The font is adapted to the printer's resolution because the background is drawn in printer
    // pixels.
    canvas.Font.Assign(*infofont_);
    FitFontToPrinterResolution(canvas.Font);
    canvas.Brush.Style = bsClear;
    const TDeviceCaps& c = Caps();
    // The upper line sits above the top margin by the text height plus 5 pixels; the lower line
    // starts at the bottom margin.
    const int32_t upper = mT_ - canvas.TextHeight("X") - 5;
    const int32_t lower = c.VertRes - mB_;
    for (const auto& [line, y] :
         {std::pair{informazioni_up, upper}, std::pair{informazioni_down, lower}}) {
        const TInfoParts parts = SplitInfoLine(line);
        // Left text is anchored at the left margin, centre text at the middle of the printable
        // width, right text at the right margin.
        const std::pair<const std::string*, std::pair<uint32_t, int32_t>> placed[] = {
            {&parts.Left, {TA_LEFT | TA_TOP, mL_}},
            {&parts.Centre, {TA_CENTER | TA_TOP, c.HorzRes / 2}},
            {&parts.Right, {TA_RIGHT | TA_TOP, c.HorzRes - mR_}},
        };
        for (const auto& [text, where] : placed) {
            if (text->empty())
                continue;
            canvas.SetTextAlign(where.first);
            canvas.TextOut(where.second, y, *text);
        }
    }
    // Restores the default alignment for whatever draws on the canvas next.
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
}

// Fields go to the left, centre or right part by their alignment letter, each one after a blank.
// Example: "&Nc&Dr" puts the page name in the centre and the short date on the right. Each part is
// cut at 255 characters.
TWPPage::TInfoParts TWPPage::SplitInfoLine(std::string line) const {
    TInfoParts parts;
    std::string* targets[] = {&parts.Left, &parts.Centre, &parts.Right};
    while (!line.empty()) {
        std::string text;
        const int align = NextInfoField(line, text);
        // Safe to continue: NextInfoField shortens the line on every call and clears it when no
        // '&' is left.
        if (align < 0)
            continue;
        std::string& part = *targets[align];
        part += " " + text;
        if (part.size() > 255)
            part.resize(255);
    }
    return parts;
}

int TWPPage::InfoAlignment(char c) {
    switch (c) {
    case 'c':
    case 'C':
        return 1;
    case 'r':
    case 'R':
        return 2;
    default:
        return 0;
    }
}

// Text before the first '&' is dropped. A field is the text up to the next '&', with leading
// blanks removed; its first letter picks the content and the letter right after it the alignment,
// so "n c" aligns left because a blank follows the n.
int TWPPage::NextInfoField(std::string& line, std::string& text) const {
    text.clear();
    const size_t amp = line.find('&');
    if (amp == std::string::npos) {
        line.clear();
        return -1;
    }
    line.erase(0, amp + 1);
    const size_t next = line.find('&');
    std::string field = line.substr(0, next);
    line.erase(0, next == std::string::npos ? line.size() : next);
    field.erase(0, field.find_first_not_of(' ') == std::string::npos
                       ? field.size()
                       : field.find_first_not_of(' '));
    if (field.empty())
        return -1;
    const char code = field[0];
    size_t alignAt = 1;
    switch (code) {
    case 'd':
    case 'D':
        text = FormatDateTime(FormatSettings().ShortDateFormat, CreationTime);
        break;
    case 't':
    case 'T':
        text = FormatDateTime(FormatSettings().LongTimeFormat, CreationTime);
        break;
    case 'n':
    case 'N':
        text = pagename;
        break;
    case 'p':
    case 'P':
        // Graph pages always count as one sheet; the report shows the 1-based sheet being
        // composed. For other kinds the text stays empty.
        if (pageKind_ == PK_GRAPHIC)
            text = "1";
        else if (pageKind_ == PK_REPORT && report_)
            text = std::to_string(report_->ComposedPage() + 1);
        break;
    case 'k':
    case 'K':
        if (pageKind_ == PK_GRAPHIC)
            text = "1";
        else if (pageKind_ == PK_REPORT && report_)
            text = std::to_string(report_->PageCount());
        break;
    case 'f':
    case 'F':
    case 'g':
    case 'G':
        // The f and g fields list every test's file, f without the folder and g with the full
        // path, each followed by a blank.
        if (DataBuffer)
            for (int i = 0; i < DataBuffer->ProvaCount(); ++i) {
                const std::string& file = DataBuffer->GetProva(i).FileName;
                text += (code == 'f' || code == 'F' ? ExtractFileName(file) : file) + " ";
            }
        break;
    // A quoted literal, e.g. "Hi"r: the text between the quotes and the letter after the closing
    // quote, here right.
    case '"': {
        const size_t close = field.find('"', 1);
        if (close == std::string::npos)
            return -1; // an unclosed literal draws nothing, not even its blank
        text = field.substr(1, close - 1);
        alignAt = close + 1;
        break;
    }
    default:
        return -1;
    }
    // Without a letter after the field code the text goes to the left part.
    return alignAt < field.size() ? InfoAlignment(field[alignAt]) : 0;
}

// ---- header and footer drags ----

int32_t TWPPage::ScreenPercent(int32_t percent, int32_t hs) const {
    // Snaps a percentage of the inner screen height hs to a value that survives conversion to
    // printer pixels and back.
    return PrinterToScreenY(ScreenToPrinterY(MulDiv(percent, hs, 100)));
}

// Target 5 is the header's lower edge and 6 the footer's upper edge. Each part is kept between 5
// percent and 80 percent minus the other part. Example: hs 640, footer 10, header top 50, y 600
// gives p 85; 85+10 >= 80 moves y to 50 plus about 448.
int32_t TWPPage::LimitDragY(int32_t y) const {
    y = std::max(y, 0);
    const int32_t hs = MarginRectOnScreen(3) - MarginRectOnScreen(1);
    // With no height between the margins there is no percentage to keep, so only the floor at 0
    // applies.
    if (hs <= 0)
        return y;
    if (dragTarget_ == 5) {
        const int32_t top = header_->Top();
        const int32_t p = MulDiv(std::abs(y - top), 100, hs);
        if (p + Altezzapiepagina >= 80)
            y = top + ScreenPercent(80 - Altezzapiepagina, hs);
        else if (p < 5)
            y = top + ScreenPercent(5, hs);
    } else {
        const int32_t bottom = footer_->Top() + footer_->Height();
        y = std::min(y, bottom);
        const int32_t p = MulDiv(bottom - y, 100, hs);
        if (p + AltezzaIntestazione >= 80)
            y = bottom - ScreenPercent(80 - AltezzaIntestazione, hs);
        else if (p < 5)
            y = bottom - ScreenPercent(5, hs);
    }
    return y;
}

// The edge opposite the dragged one stays where the part is. A drag across it is normalised, and
// the rectangle is clipped to the page.
void TWPPage::SetDragRect(int32_t y) {
    const TMetaobj& o = dragTarget_ == 5 ? static_cast<TMetaobj&>(*header_) : *footer_;
    TRect r = Bounds(o.Left(), o.Top(), o.Width(), o.Height());
    if (dragTarget_ == 5)
        r.Bottom = y;
    else
        r.Top = y;
    r = NormalizeRect(r);
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, width_);
    r.Bottom = std::min(r.Bottom, height_);
    dragRect_ = r;
    ViewChanged();
}

// A press starts a drag only over an edge that the last mouse move found.
void TWPPage::PageMouseDown(TMouseButton, TShiftState, int32_t, int32_t y) {
    if (dragTarget_ == 0)
        return;
    dragging_ = true;
    SetDragRect(LimitDragY(y));
}

void TWPPage::PageMouseMove(TShiftState, int32_t, int32_t y) {
    if (dragging_) {
        SetDragRect(LimitDragY(y));
        return;
    }
    // Edges are compared in printer pixels within 20 pixels of the pointer; the header wins when
    // both edges are that close.
    const int32_t py = ScreenToPrinterY(y);
    if (header_->Enabled() && std::abs(header_->GetCoord(3) - py) < 20) {
        cursor_ = crSizeNS;
        dragTarget_ = 5;
    } else if (footer_->Enabled() && std::abs(footer_->GetCoord(1) - py) < 20) {
        cursor_ = crSizeNS;
        dragTarget_ = 6;
    } else {
        cursor_ = 0;
        dragTarget_ = 0;
    }
}

void TWPPage::PageMouseUp(TMouseButton, TShiftState, int32_t, int32_t y) {
    if (!dragging_)
        return;
    SetDragRect(LimitDragY(y));
    dragging_ = false;
    const int32_t hs = MarginRectOnScreen(3) - MarginRectOnScreen(1);
    // The new height as a percentage of the inner height, e.g. 64 of 640 screen pixels gives 10;
    // hs is at least 1 so it never divides by zero.
    const int32_t percent = MulDiv(dragRect_.Height(), 100, std::max(hs, 1));
    if (dragTarget_ == 5)
        AltezzaIntestazione = percent;
    else
        Altezzapiepagina = percent;
    objectRelayout_ = true;
    Invalidate();
}

// ---- composing, printing, export ----

void TWPPage::ComposeToMetafile(Metafile& metafile, int reportPage) {
    const TDeviceCaps& c = Caps();
    TMetafileCanvas canvas(metafile, c);
    // Redrawn first because the &p field depends on the sheet being composed, which
    // ForEachReportSheet sets before calling here.
    ShowBackground();
    // The background's origin is the printable corner; this picture's is the paper's.
    canvas.Draw(c.PhysicalOffsetX, c.PhysicalOffsetY, background_);
    const bool reportPage_ = pageKind_ == PK_REPORT && report_;
    for (TMetaobj* o : Objects()) {
        if (!o->Enabled())
            continue;
        if (o == report_ && reportPage >= 0) {
            // The sheet on screen stays the report's picture.
            if (const auto sheet = report_->GetPageMetafile(reportPage))
                canvas.Draw(o->GetCoord(0), o->GetCoord(1), *sheet);
            continue;
        }
        // On report pages the header and footer are skipped on sheets where they do not repeat;
        // with reportPage -1 they are always drawn.
        if (reportPage_) {
            const int last = report_->PageCount() - 1;
            if (o == header_) {
                if (!(reportPage == 0 || report_->RipetiINT) && reportPage >= 0)
                    continue;
                header_->Dirty = true;
            } else if (o == footer_) {
                if (!(reportPage == last || report_->RipetiPie) && reportPage >= 0)
                    continue;
                footer_->Dirty = true;
            }
        }
        // Header and footer are rendered again for each sheet, since their content can depend on
        // the sheet.
        if (o == header_ || o == footer_)
            static_cast<TIntestazione*>(o)->Render();
        if (o == graph_) {
            // A page never shown has no graph picture yet. Selected axes are highlighted
            // on screen only: with a selection the graph is drawn for this composition and
            // again for the screen afterwards.
            const bool selection = graph_->SelectedAxisCount() > 0;
            if (selection)
                graph_->Dirty = true;
            graph_->Paint();
            canvas.Draw(o->GetCoord(0), o->GetCoord(1), o->GetMetafile());
            if (selection)
                graph_->Dirty = true;
            continue;
        }
        canvas.Draw(o->GetCoord(0), o->GetCoord(1), o->GetMetafile());
    }
}

// The title is the first test's file name up to its first dot; with no usable name it is a fixed
// text with the current time.
std::string TWPPage::PrintTitle() const {
    if (DataBuffer && DataBuffer->ProvaCount() > 0) {
        const std::string name = ExtractFileName(DataBuffer->GetProva(0).FileName);
        // A test read from no file would leave the queue an empty title.
        if (!name.empty() && name[0] != '.')
            return name.substr(0, name.find('.'));
    }
    return "Vornix Document " + FormatDateTime(FormatSettings().LongTimeFormat, Now());
}

// The 0-based report sheets of a 1-based range; -1 and -1 mean the sheet on screen. Sheets
// outside the report are skipped.
std::vector<int> TWPPage::ReportSheets(int firstPage, int lastPage) const {
    // Example: range 2 to 10 on a 4-sheet report gives sheets 1, 2, 3; -1 and -1 with sheet 2 on
    // screen gives sheet 2. Needs report_ to exist.
    if (firstPage == -1 && lastPage == -1)
        firstPage = lastPage = report_->CurrentPage() + 1;
    std::vector<int> sheets;
    for (int p = std::max(firstPage, 1); p <= std::min(lastPage, report_->PageCount()); ++p)
        sheets.push_back(p - 1);
    return sheets;
}

void TWPPage::ForEachReportSheet(const std::vector<int>& sheets,
                                 const std::function<void(int)>& compose) {
    // Whatever happens on the way, the sheet on screen is the composed one again afterwards.
    struct Restore {
        TWPPage& page;
        ~Restore() {
            // Runs on normal exit and when compose throws, so the page is never left on a composed
            // sheet.
            page.composing_ = -1;
            page.report_->SetComposedPage(page.report_->CurrentPage());
            page.LayoutReportPage();
            page.ShowBackground();
        }
    } restore{*this};
    // Each sheet is laid out before it is composed so header and footer visibility match that
    // sheet.
    for (int s : sheets) {
        report_->SetComposedPage(s);
        composing_ = s;
        LayoutReportPage();
        compose(s);
    }
}

// Copies are collated: each copy runs through all sheets. A copies value of 0 or less still opens
// and closes an empty document.
void TWPPage::Print(int copies, int firstPage, int lastPage) {
    PrinterDevice& printer = Printer();
    const TDeviceCaps& c = Caps();
    Metafile page;
    page.SetSize(c.HorzRes, c.VertRes);
    TPrintBatch batch(printer);
    printer.Title = PrintTitle();
    printer.BeginDoc();
    // Every sheet after the very first starts a new printer page. The picture is drawn at minus
    // the physical offsets because its origin is the paper corner and the printer's origin is the
    // printable corner.
    auto sheet = [&](bool first) {
        if (!first)
            printer.NewPage();
        printer.Canvas().Draw(-c.PhysicalOffsetX, -c.PhysicalOffsetY, page);
    };
    if (pageKind_ == PK_GRAPHIC) {
        ComposeToMetafile(page, -1);
        for (int copy = 0; copy < copies; ++copy)
            sheet(copy == 0);
    } else if (pageKind_ == PK_REPORT && report_) {
        const std::vector<int> sheets = ReportSheets(firstPage, lastPage);
        bool first = true;
        for (int copy = 0; copy < copies; ++copy)
            ForEachReportSheet(sheets, [&](int s) {
                page.Clear();
                page.SetSize(c.HorzRes, c.VertRes);
                ComposeToMetafile(page, s);
                sheet(first);
                first = false;
            });
    }
    printer.EndDoc();
    batch.Close();
}

// Adds one picture and one orientation entry ("1" landscape, "0" portrait) per sheet. Pages with
// no content kind give one blank picture. Note the order: lastPage comes before firstPage.
void TWPPage::RenderToMetafiles(std::vector<Metafile>& metafiles, TStringList& orientations,
                                int lastPage, int firstPage) {
    const TDeviceCaps& c = Caps();
    const std::string orientation = Printer().Orientation() == poLandscape ? "1" : "0";
    auto add = [&](int reportPage, bool compose) {
        Metafile m;
        m.SetSize(c.HorzRes, c.VertRes);
        if (compose)
            ComposeToMetafile(m, reportPage);
        metafiles.push_back(m);
        orientations.Add(orientation);
    };
    if (pageKind_ == PK_GRAPHIC) {
        add(-1, true);
    } else if (pageKind_ == PK_REPORT && report_) {
        ForEachReportSheet(ReportSheets(firstPage, lastPage), [&](int s) { add(s, true); });
    } else {
        add(-1, false);
    }
}

void TWPPage::SaveAsMetafile(const std::string& fileName) {
    const TDeviceCaps& c = Caps();
    Metafile m;
    m.SetSize(c.HorzRes, c.VertRes);
    // A report exports only the sheet on screen; other pages export the whole page.
    ComposeToMetafile(m, pageKind_ == PK_REPORT && report_ ? report_->CurrentPage() : -1);
    SaveEmfFile(fileName, m, c);
}

// ---- page record and stream ----

void TWPPage::WritePageRecord(TStream& s) const {
    // The field order here must match ReadPageRecord exactly.
    s.WriteU16(kRecordVersion);
    s.WriteU32(zoomPercent_);
    for (int32_t m : {MarginLeft, MarginTop, MarginRight, MarginBottom})
        s.WriteI32(m);
    s.WriteBool(ShowMargin);
    s.WriteI32(AltezzaIntestazione);
    s.WriteI32(Altezzapiepagina);
    s.WriteU8(printerorientation);
    s.WriteU8(pageKind_);
    s.WriteShortString(pagename);
    const auto font = infofont_->LogFont().ToBytes();
    s.WriteBuffer(font.data(), font.size());
    s.WriteI32(infofont_->Color());
    s.WriteShortString(informazioni_up);
    s.WriteShortString(informazioni_down);
}

void TWPPage::ReadPageRecord(TStream& s) {
    // Everything is read before anything is set, so that a bad record changes nothing.
    struct Record {
        uint16_t Version = 0;
        uint32_t Zoom = 0;
        int32_t Margins[4] = {};
        bool ShowMargin = false;
        int32_t Header = 0, Footer = 0;
        uint8_t Orientation = 0, Kind = 0;
        std::string Name, Up, Down;
        std::optional<LOGFONTA> Font;
        TColor Color = clBlack;
    } r;
    try {
        r.Version = s.ReadU16();
        r.Zoom = s.ReadU32();
        for (int32_t& m : r.Margins)
            m = s.ReadI32();
        // Margins follow the order left, top, right, bottom, as written.
        r.ShowMargin = s.ReadU8() != 0;
        r.Header = s.ReadI32();
        r.Footer = s.ReadI32();
        r.Orientation = s.ReadU8();
        r.Kind = s.ReadU8();
        r.Name = s.ReadShortString();
        // Records older than version 2 end after the page name; the font, colour and information
        // lines then keep their current values.
        if (r.Version >= 2) {
            uint8_t bytes[LOGFONTA::kSize];
            s.ReadBuffer(bytes, sizeof bytes);
            r.Font = LOGFONTA::FromBytes(bytes, sizeof bytes);
            r.Color = s.ReadI32();
            r.Up = s.ReadShortString();
            r.Down = s.ReadShortString();
        }
    } catch (const EReadError&) {
        throw EReadError("The page record is incomplete");
    }
    // Kind and orientation are checked after reading, still before anything is set; the zoom is
    // not checked here but is clamped by Zoom wherever it is used.
    if (r.Kind > pk_none)
        throw EReadError("Invalid page kind " + std::to_string(r.Kind) + " in the page record");
    if (r.Orientation > poLandscape)
        throw EReadError("Invalid printer orientation " + std::to_string(r.Orientation) +
                         " in the page record");
    zoomPercent_ = r.Zoom;
    MarginLeft = r.Margins[0];
    MarginTop = r.Margins[1];
    MarginRight = r.Margins[2];
    MarginBottom = r.Margins[3];
    ShowMargin = r.ShowMargin;
    AltezzaIntestazione = r.Header;
    Altezzapiepagina = r.Footer;
    printerorientation = static_cast<TPrinterOrientation>(r.Orientation);
    pageKind_ = static_cast<TPAGEKIND>(r.Kind);
    pagename = r.Name;
    if (r.Font) {
        infofont_->SetLogFont(*r.Font);
        infofont_->SetColor(r.Color);
        informazioni_up = r.Up;
        informazioni_down = r.Down;
    }
    // The new margins, font and information lines reach the background on the next Paint.
    backgroundDirty_ = true;
}

// Only graph and report content is written; other kinds store just the record, the header and the
// footer, which matches what LoadInPlace reads.
void TWPPage::SaveToStream(TStream& s) const {
    WritePageRecord(s);
    WriteComponent(s, *header_);
    WriteComponent(s, *footer_);
    if (pageKind_ == PK_GRAPHIC && graph_)
        graph_->SaveToStream(s);
    else if (pageKind_ == PK_REPORT && report_)
        WriteComponent(s, *report_);
}

void TWPPage::LoadFromStream(TStream& s) {
    // The header, the footer and the content read into themselves as they go, so a trial
    // page takes the bytes first.
    const int64_t start = s.Position();
    {
        // The trial page gets the same data buffer so its placeholders read as they will here. An
        // error thrown by the trial leaves before this page is read.
        TWPPage trial(nullptr);
        trial.DataBuffer = DataBuffer;
        trial.LoadInPlace(s);
    }
    s.SetPosition(start);
    LoadInPlace(s);
}

void TWPPage::LoadInPlace(TStream& s) {
    ReadPageRecord(s);
    ReadComponent(s, *header_);
    ReadComponent(s, *footer_);
    // Pages of the kinds without content never pass through SetPageKind, yet their header
    // and footer expand the tests' placeholders too.
    header_->DataBuffer = DataBuffer;
    footer_->DataBuffer = DataBuffer;
    // SetPageKind recreates the content for the kind just read, and the content then reads its own
    // part of the stream.
    const TPAGEKIND kind = pageKind_;
    if (kind == PK_GRAPHIC) {
        SetPageKind(PK_GRAPHIC);
        graph_->LoadInPlace(s);
    } else if (kind == PK_REPORT) {
        SetPageKind(PK_REPORT);
        ReadComponent(s, *report_);
    }
    // Size and layout are redone on the next Paint.
    layoutNeeded_ = true;
    objectRelayout_ = true;
}

const TClassInfo& TWPPage::StaticClassInfo() {
    // Built once, on the first call, and shared by every later call.
    static const TClassInfo info =
        TClassBuilder<TWPPage>("TWPPage", &TComponent::StaticClassInfo()).Build();
    return info;
}

namespace {
// Registers the class during static initialisation so streams can create pages by class name.
const bool registered = (RegisterClass(TWPPage::StaticClassInfo()), true);
} // namespace

} // namespace vx
