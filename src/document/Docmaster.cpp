/*
 * Builds a document with no window for the test converter: reads test files into one data buffer,
 * lays out pages from a project file or one empty graph page, and saves them as a document file.
 * LoadProject must run before the page container exists; SaveDocument works either way. The data
 * buffer is owned directly, and the pages hold pointers into it. The page container is created
 * with this object as its component owner and deleted here.
 */
#include "document/Docmaster.h"

#include "data/Databuff.h"
#include "document/DocumentFiles.h"
#include "platform/runtime/Streams.h"
#include "platform/system/Files.h"
#include "report/DocBox.h"
#include "report/WPPage.h"

namespace vx {

TDocmaster::TDocmaster(TComponent* owner)
    : TComponent(owner), databuffer_(std::make_unique<TDatabuffer>()) {}

// Deleting the container here runs before the unique_ptr member frees the data buffer the pages
// point to.
TDocmaster::~TDocmaster() {
    // The pages point to the tests, so they go first.
    delete docBox_;
    docBox_ = nullptr;
}

void TDocmaster::LoadProject(const std::string& configurationFile, const TStringList& files) {
    // A second call returns at once, so tests are never read twice into the same buffer.
    if (docBox_)
        return;
    docBox_ = new TDocBox(this);
    databuffer_->FileNames.Assign(files);
    // Tests are read with no progress callback; the buffer keeps the file names in the given
    // order.
    for (int i = 0; i < files.Count(); ++i)
        ReadTestFile(*databuffer_, files[i], {});
    // Without project pages, one graphic page bound to the buffer is shown instead.
    if (!ReadProjectPages(configurationFile)) {
        TWPPage* page = docBox_->AddPage();
        page->DataBuffer = databuffer_.get();
        page->SetPageKind(PK_GRAPHIC);
        docBox_->ShowPage(0);
    }
    docBox_->ZoomToFit();
    docBox_->RedrawCurrentPage();
}

bool TDocmaster::ReadProjectPages(const std::string& configurationFile) {
    // An empty name is never looked up; a name that finds no file also yields an empty path, and
    // so a false return.
    const std::string path =
        configurationFile.empty() ? std::string() : FindExistingPath(configurationFile);
    if (path.empty())
        return false;
    // A project that cannot be read makes no document (EDocumentFile): the converter checks
    // it before its run.
    TProjectContent project;
    ReadFileChecked(path, [&](TStream& stream) {
        project = ReadProject(stream, databuffer_.get(), path, false);
    });
    // A project that reads but has no pages leaves the container untouched, and its labels are not
    // taken.
    if (project.Pages.empty())
        return false;
    docBox_->ClearPages();
    // release hands each page to the container, which owns it from here on.
    for (std::unique_ptr<TWPPage>& page : project.Pages)
        docBox_->AdoptPage(page.release());
    docBox_->ShowPage(0);
    TakeProjectLabels(project.Labels, *databuffer_);
    return true;
}

void TDocmaster::CheckProject(const std::string& configurationFile) {
    const std::string path =
        configurationFile.empty() ? std::string() : FindExistingPath(configurationFile);
    if (path.empty())
        return;
    // The project is read into a throwaway buffer only so that a read failure raises; nothing read
    // is kept.
    TDatabuffer tests;
    ReadFileChecked(path, [&](TStream& stream) { ReadProject(stream, &tests, path, false); });
}

void TDocmaster::SaveDocument(const std::string& fileName) {
    std::vector<TWPPage*> pages;
    // Without a container the document is saved with no pages.
    if (docBox_)
        for (int i = 0; i < docBox_->PageCount(); ++i)
            pages.push_back(docBox_->GetPage(i));
    SaveDocumentFile(fileName, *databuffer_, pages);
}

} // namespace vx
