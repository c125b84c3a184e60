/*
 * Implements the report engine's editor hooks and the document window's dialog interface by
 * forwarding each call to the program's own dialog and window functions. ProgramEditorHooks and
 * ProgramDocumentDialogs each return one function-local instance, created on first call and kept
 * until the program ends.
 */
#include "app/ProgramHooks.h"

#include "document/Definiscisezioni.h"
#include "document/SelTipi.h"
#include "document/Valuebox.h"
#include "document/cellsdlg.h"
#include "document/defasse.h"
#include "document/defreprt.h"
#include "document/dlggraf.h"
#include "document/infocursor.h"
#include "document/parametrigenerali.h"
#include "platform/ui/ToolWindow.h"
#include "report/view/PageView.h"
#include "report/view/Tfrom_infodlg.h"

namespace vx {

void TProgramEditorHooks::ShowReportWait() {
    ShowReportWaitWindow();
}

void TProgramEditorHooks::CloseReportWait() {
    CloseReportWaitWindow();
}

bool TProgramEditorHooks::EditSections(std::string& leftSide, std::string& rightSide) {
    return EditSectionsDialog(leftSide, rightSide);
}

void TProgramEditorHooks::EditAxisTyping(TAxisTypingExchange& x) {
    EditAxisTypingDialog(x);
}

void TProgramEditorHooks::ShowValueBox(TDatabuffer* data) {
    ShowValueBoxWindow(data);
}

TCursorValuesWindow* TProgramEditorHooks::OpenCursorValues(TDatabuffer* data, TAsse& xAxis,
                                                           TWPSide& rightSide, TWPSide& leftSide) {
    // The sides are handed to Setup left first, the reverse of the order in which they arrive.
    auto* window = CreateForm<Tfrm_infocursor>();
    window->Setup(data, &xAxis, &leftSide, &rightSide);
    // Shown as a tool window of the page view that holds the axis.
    ShowToolWindow(*window, PageViewOf(xAxis));
    return window;
}

bool TProgramEditorHooks::OpenCellPalette(TIntestazione& table) {
    // Success means a palette window was returned.
    return vx::OpenCellPalette(table) != nullptr;
}

void TProgramEditorHooks::CellSelectionChanged(TIntestazione& table) {
    // Only a table that already has a palette is reloaded; otherwise nothing happens.
    if (Tcellsdlg_form* palette = CellPaletteOf(table))
        palette->LoadFromCells();
}

bool TProgramEditorHooks::CellPaletteMayClose(TIntestazione& table) {
    return vx::CellPaletteMayClose(table);
}

void TProgramEditorHooks::CloseCellPalette(TIntestazione& table) {
    vx::CloseCellPalette(table);
}

bool TProgramDocumentDialogs::EditGraph(TGraphDialogExchange& exchange) {
    return EditGraphDialog(exchange);
}

void TProgramEditorHooks::EditAxis(TAxisExchange& x) {
    EditAxisDialog(x);
}

TProgramEditorHooks& ProgramEditorHooks() {
    // C++ initializes a function-local static once, even under concurrent first calls.
    static TProgramEditorHooks hooks;
    return hooks;
}

bool TProgramDocumentDialogs::EditGeneralParameters(TAttributiProve& styles, TDatabuffer* data,
                                                    TStringList& mappingList) {
    return EditGeneralParametersDialog(styles, data, mappingList);
}

bool TProgramDocumentDialogs::EditReport(TWPReport& report, TDatabuffer* data) {
    return EditReportDefinition(report, data);
}

TProgramDocumentDialogs& ProgramDocumentDialogs() {
    static TProgramDocumentDialogs dialogs;
    return dialogs;
}

} // namespace vx
