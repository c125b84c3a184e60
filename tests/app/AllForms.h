/*
 * Gives the tests that check every window one table to walk and one fixture to run under.
 * kAllForms pairs each window class's name with a maker that builds a fresh instance only when
 * called. AllFormsTest prepares what those windows need before any of them is made, and undoes it
 * afterwards. The shown tests loop over the table, call Make, show the form and hold the pointer
 * in a unique_ptr.
 */
#pragma once

// Every window of the program, for the tests that look at all of them; a new window joins the
// list.

#include "AppTestSupport.h"
#include "app/About.h"
#include "app/GetProve.h"
#include "app/Main.h"
#include "app/MainExtensions.h"
#include "app/ModCaric.h"
#include "app/Normalizza.h"
#include "app/Splash.h"
#include "app/config_document_dlg.h"
#include "app/convertivrx.h"
#include "app/editor32.h"
#include "app/impdlg.h"
#include "document/Definiscisezioni.h"
#include "document/Document.h"
#include "document/SelTipi.h"
#include "document/TF_inschnval.h"
#include "document/TTagPointbox.h"
#include "document/Tform_var_rif.h"
#include "document/Tgrigliabox.h"
#include "document/Valuebox.h"
#include "document/attributiprova.h"
#include "document/cellsdlg.h"
#include "document/defasse.h"
#include "document/defreprt.h"
#include "document/dlggraf.h"
#include "document/infocursor.h"
#include "document/parambox.h"
#include "document/parametrigenerali.h"
#include "document/translatelabels.h"
#include "report/view/ReportStruct.h"
#include "report/view/Tfrom_infodlg.h"

#include <cstdlib>
#include <functional>

namespace vx::test {

// One table entry: Name is the class name as written, and Make builds a new form of that class
// through CreateForm on each call.
struct FormMaker {
    const char* Name;
    std::function<TForm*()> Make;
};

// The lambdas defer construction, so no window is built at static initialisation, before the
// fixture's SetUp has run. Being inline, every test file that includes this header shares the one
// array.
inline const FormMaker kAllForms[] = {
    {"TMainForm", [] { return CreateForm<TMainForm>(); }},
    {"TDocForm", [] { return CreateForm<TDocForm>(); }},
    {"TAboutBox", [] { return CreateForm<TAboutBox>(); }},
    {"Tsplashform", [] { return CreateForm<Tsplashform>(); }},
    {"Timpostazioni", [] { return CreateForm<Timpostazioni>(); }},
    {"Tconfig_document_dlg", [] { return CreateForm<Tconfig_document_dlg>(); }},
    {"TOpenListFile", [] { return CreateForm<TOpenListFile>(); }},
    {"TF_Def_Ant", [] { return CreateForm<TF_Def_Ant>(); }},
    {"Tnewpagedlg", [] { return CreateForm<Tnewpagedlg>(); }},
    {"Tdef_margini", [] { return CreateForm<Tdef_margini>(); }},
    {"Tfrm_dlg_attributi", [] { return CreateForm<Tfrm_dlg_attributi>(); }},
    {"Tfrom_infodlg", [] { return CreateForm<Tfrom_infodlg>(); }},
    {"TFReportStruct", [] { return CreateForm<TFReportStruct>(); }},
    {"TDefiniscisezioni", [] { return CreateForm<TDefiniscisezioni>(); }},
    {"Tfrm_def_numeric", [] { return CreateForm<Tfrm_def_numeric>(); }},
    {"TF_SelTipi", [] { return CreateForm<TF_SelTipi>(); }},
    {"Tfrm_infocursor", [] { return CreateForm<Tfrm_infocursor>(); }},
    {"TformValuebox", [] { return CreateForm<TformValuebox>(); }},
    {"Tdlgparametrigenerali", [] { return CreateForm<Tdlgparametrigenerali>(); }},
    {"Ttranslatelabelsdlg", [] { return CreateForm<Ttranslatelabelsdlg>(); }},
    {"Tattributiprova", [] { return CreateForm<Tattributiprova>(); }},
    {"TFConverti_Vrx", [] { return CreateForm<TFConverti_Vrx>(); }},
    {"Tcfg_report", [] { return CreateForm<Tcfg_report>(); }},
    {"Tcellsdlg_form", [] { return CreateForm<Tcellsdlg_form>(); }},
    {"TF_inschnval", [] { return CreateForm<TF_inschnval>(); }},
    {"Tform_var_rif", [] { return CreateForm<Tform_var_rif>(); }},
    {"Tboxdlg_grafico", [] { return CreateForm<Tboxdlg_grafico>(); }},
    {"Tborderform", [] { return CreateForm<Tborderform>(); }},
    {"Tboxdefasse", [] { return CreateForm<Tboxdefasse>(); }},
    {"Tgrigliabox", [] { return CreateForm<Tgrigliabox>(); }},
    {"TTagPointbox", [] { return CreateForm<TTagPointbox>(); }},
    {"TF_normalizza", [] { return CreateForm<TF_normalizza>(); }},
    {"Tfrm_32bitedit", [] { return CreateForm<Tfrm_32bitedit>(); }},
    {"TFormModellocaricamento", [] { return CreateForm<TFormModellocaricamento>(); }},
};

// A base folder, the program's path inside it, empty settings and no extensions: what every
// window needs to be made.
class AllFormsTest : public AppWindowTest {
protected:
    // The base fixture's SetUp runs first, before BasePath is used here.
    void SetUp() override {
        AppWindowTest::SetUp();
        ForceDirectories(BasePath + "bin");
        // The last argument of 1 replaces any value already set. The path lies inside the bin
        // folder created on the line above.
        setenv("VORNIX_PROGRAM_PATH", (BasePath + "bin/vornix").c_str(), 1);
        ImpostazioniRec.Clear();
        // Reset to an empty set, so no extensions carry over from an earlier test.
        MainExtensions() = {};
    }
    // Undoes SetUp in reverse order, with the base fixture's TearDown last.
    void TearDown() override {
        // Puts the language back to 1, so the next test starts from it whatever a window set.
        SetLanguage(1);
        ImpostazioniRec.Clear();
        unsetenv("VORNIX_PROGRAM_PATH");
        AppWindowTest::TearDown();
    }
};

} // namespace vx::test
