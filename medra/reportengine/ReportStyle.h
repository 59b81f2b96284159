#pragma once

#include <QFlags>
#include <QFont>
#include <QString>

#include <optional>

// The reports' family, asked for by its own name and installed with the program (its package
// depends on it): a family left to the machine's choice ("Arial" is whichever font the
// machine has) moves every line break and column of a report. It has the widths of the
// family that forms were drawn with, a bold face and kerning.
inline const QString reportFontFamily = QStringLiteral("Liberation Sans");

// Lines drawn along the edges of an element, a band or the page area.
enum class ReportSide { Top = 1, Bottom = 2, Left = 4, Right = 8 };
Q_DECLARE_FLAGS(ReportFrame, ReportSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReportFrame)

inline constexpr ReportFrame ReportFrameAll
    = ReportFrame(ReportSide::Top) | ReportSide::Bottom | ReportSide::Left | ReportSide::Right;

// What an element or a band changes of the font it inherits; unset parts are inherited.
struct ReportFontStyle {
    QString family;
    qreal pointSize = 0.0;
    std::optional<bool> bold;

    QFont applyTo(QFont font) const
    {
        if (!family.isEmpty())
            font.setFamily(family);
        if (pointSize > 0.0)
            font.setPointSizeF(pointSize);
        if (bold)
            font.setBold(*bold);
        return font;
    }
};
