// Turns one language's manual into a PDF: MakeManual <manual.md> <pictures folder> <out.pdf>.
// The Markdown names its pictures "pictures/<name>.png"; they are taken from the pictures
// folder, and a missing one fails, so a manual never ships with a hole. A4, each chapter (a
// level-1 heading) on a new page, page numbers, fonts embedded, text searchable.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What a picture may take on the page, in the document's pixels (1/96 inch): the text width of
// A4 less the 2 cm margins the printed document keeps on each side, and a little less than
// the text height so that a caption still fits.
constexpr double kMaxPictureWidth = (210.0 - 40.0) / 25.4 * 96.0;
constexpr double kMaxPictureHeight = (297.0 - 40.0 - 30.0) / 25.4 * 96.0;
const QString kPictures = QStringLiteral("pictures/");

// Printing lays out a copy of the document, which asks its original for the pictures.
class TManualDocument : public QTextDocument {
public:
    explicit TManualDocument(const QString& folder) : folder_(folder) {}

    // The picture of a name the text uses; null when it is no picture of ours or unreadable.
    QImage Picture(const QString& name) const {
        return name.startsWith(kPictures) ? QImage(folder_ + "/" + name.mid(kPictures.size()))
                                          : QImage();
    }

    const QString& Folder() const { return folder_; }

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource)
            if (const QImage image = Picture(name.toString()); !image.isNull())
                return image;
        return QTextDocument::loadResource(type, name);
    }

private:
    QString folder_;
};

int Fail(const QString& text) {
    std::fprintf(stderr, "MakeManual: %s\n", qPrintable(text));
    return 1;
}

// Every picture the text names shrunk to the page where it is larger. What went wrong, or
// empty: a picture that cannot be read, or fewer pictures than the text names.
QString PlacePictures(TManualDocument& doc, int named) {
    struct Placed {
        int Position;
        int Length;
        QTextImageFormat Format;
    };
    std::vector<Placed> placed;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                placed.push_back({fragment.position(), fragment.length(),
                                  fragment.charFormat().toImageFormat()});
        }
    }
    for (Placed& p : placed) {
        const QString name = p.Format.name();
        const QImage image = doc.Picture(name);
        if (image.isNull())
            return "no picture " + name + " in " + doc.Folder();
        const double scale =
            std::min({1.0, kMaxPictureWidth / image.width(), kMaxPictureHeight / image.height()});
        p.Format.setWidth(image.width() * scale);
        p.Format.setHeight(image.height() * scale);
        QTextCursor cursor(&doc);
        cursor.setPosition(p.Position);
        cursor.setPosition(p.Position + p.Length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(p.Format);
    }
    if (placed.size() != static_cast<size_t>(named))
        return QStringLiteral("%1 pictures named, %2 read").arg(named).arg(placed.size());
    return {};
}

// Chapters start on a new page; the first heading opens the first page anyway.
void BreakBeforeChapters(QTextDocument& doc) {
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1)
            continue;
        if (!first) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
        first = false;
    }
}

// Tables with thin ruled cells and room around the text, headings with room above them,
// code in a fixed face.
void SetStyles(QTextDocument& doc) {
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setBorder(1);
        format.setBorderBrush(QColor(140, 140, 140));
        format.setCellSpacing(0);
        format.setCellPadding(3);
        format.setTopMargin(6);
        format.setBottomMargin(6);
        table->setFormat(format);
    }
    std::vector<std::pair<int, int>> code;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() > 1) {
            format.setTopMargin(14);
            format.setBottomMargin(4);
            QTextCursor(block).setBlockFormat(format);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontFixedPitch())
                code.emplace_back(it.fragment().position(), it.fragment().length());
    }
    // Code in the face the program ships with, not whatever the build machine prefers.
    QTextCharFormat mono;
    mono.setFontFamilies({QStringLiteral("Liberation Mono")});
    for (const auto& [position, length] : code) {
        QTextCursor cursor(&doc);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(mono);
    }
}

QString Title(const QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 1)
            return block.text();
    return QStringLiteral("Vornix");
}

// The pages at the writer's resolution with 2 cm margins and the page number at the bottom
// right. Pictures go in without loss: the screens are text, which JPEG blurs.
void PrintPages(QTextDocument& doc, QPdfWriter& writer) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    layout->setPaintDevice(&writer);
    // Margins are given at 96 dpi; the layout scales them to the device.
    const double margin = 2.0 / 2.54 * 96.0;
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setMargin(margin);
    doc.rootFrame()->setFrameFormat(frame);
    const double scale = writer.logicalDpiY() / 96.0;
    const QSizeF page(writer.width(), writer.height());
    doc.setPageSize(page);

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QFont numberFont(doc.defaultFont(), &writer);
    const double numberY = page.height() - margin * scale + QFontMetricsF(numberFont).ascent() +
                           5.0 * writer.logicalDpiY() / 72.0;
    for (int index = 0; index < doc.pageCount(); ++index) {
        if (index > 0)
            writer.newPage();
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();
        painter.setFont(numberFont);
        const QString number = QString::number(index + 1);
        painter.drawText(
            QPointF(page.width() - margin * scale - painter.fontMetrics().horizontalAdvance(number),
                    numberY),
            number);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: MakeManual <manual.md> <pictures folder> <out.pdf>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString pictures = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(source + ": " + file.errorString());
    TManualDocument doc(pictures);
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    QString text = QString::fromUtf8(file.readAll());
    // A picture without words would vanish on reading: its name stands in for them.
    static const QRegularExpression bare(QStringLiteral("!\\[\\]\\(([^)\\s]+)\\)"));
    text.replace(bare, QStringLiteral("![\\1](\\1)"));
    static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)"));
    int named = 0;
    for (auto it = picture.globalMatch(text); it.hasNext(); it.next())
        ++named;
    doc.setMarkdown(text);
    if (const QString error = PlacePictures(doc, named); !error.isEmpty())
        return Fail(source + ": " + error);
    BreakBeforeChapters(doc);
    SetStyles(doc);

    // Written beside the target and renamed over it: a failed run leaves the old manual.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(target + ": " + out.errorString());
    {
        QPdfWriter writer(&out);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setResolution(300);
        writer.setTitle(Title(doc));
        writer.setCreator(QStringLiteral("Vornix"));
        PrintPages(doc, writer);
    }
    if (!out.commit())
        return Fail(target + ": " + out.errorString());
    return 0;
}
