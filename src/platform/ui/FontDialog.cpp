/*
 * Converts between a TFont and the FontChoice that Ui().FontDialog edits, and shows a TFont on a
 * QLabel as a preview. ChooseFont copies the name, size, colour and four style flags into a
 * FontChoice and writes them back only when the dialog reports OK. ShowFont builds a QFont from
 * the same fields and sets the colour through the label's palette.
 */
#include "platform/ui/FontDialog.h"

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/UiServices.h"

#include <QFont>
#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace vx {

bool ChooseFont(TFont& font) {
    FontChoice choice;
    choice.Name = font.Name();
    choice.Size = font.Size();
    choice.Color = static_cast<int>(font.Color());
    const TFontStyles style = font.Style();
    choice.Bold = style.Contains(fsBold);
    choice.Italic = style.Contains(fsItalic);
    choice.Underline = style.Contains(fsUnderline);
    choice.StrikeOut = style.Contains(fsStrikeOut);
    // On cancel this returns before any setter runs, so the font keeps its values.
    if (!Ui().FontDialog(choice))
        return false;
    font.SetName(choice.Name);
    font.SetSize(choice.Size);
    font.SetColor(static_cast<TColor>(choice.Color));
    // The styles are built afresh from the four flags, so a style cleared in the dialog is dropped
    // from the font.
    TFontStyles styles;
    for (const auto& [on, s] :
         {std::pair{choice.Bold, fsBold}, std::pair{choice.Italic, fsItalic},
          std::pair{choice.Underline, fsUnderline}, std::pair{choice.StrikeOut, fsStrikeOut}})
        if (on)
            styles.Include(s);
    font.SetStyle(styles);
    return true;
}

void ShowFont(QLabel* label, const TFont& font, const QString& sample) {
    // std::max keeps the point size at 1 or more, so a font of size 0 is shown at 1 pt.
    QFont shown(ToQString(font.Name()), std::max(1, static_cast<int>(font.Size())));
    const TFontStyles style = font.Style();
    shown.setBold(style.Contains(fsBold));
    shown.setItalic(style.Contains(fsItalic));
    shown.setUnderline(style.Contains(fsUnderline));
    shown.setStrikeOut(style.Contains(fsStrikeOut));
    label->setFont(shown);
    // The colour is resolved by ColorToRGB and then split as 0x00BBGGRR, with red in the low byte:
    // 0x0000FF00 gives red 0, green 255 and blue 0.
    const TColor color = ColorToRGB(font.Color());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    label->setPalette(palette);
    label->setText(sample.isEmpty() ? ToQString(font.Name()) : sample);
}

} // namespace vx
