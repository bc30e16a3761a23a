#pragma once
// The colours of the current skin. Every colour is a BGR integer (red + 256*green +
// 65536*blue); a negative one (system colours with the top bit set included) means
// "no colour: the control keeps its own". 0 is black and is applied.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Converts a stored BGR colour; none for a negative (leave unchanged) colour.
std::optional<QColor> BgrToQColor(qint64 bgr);
// The BGR integer of a colour.
int QColorToBgr(const QColor& color);

class SkinColors {
public:
    SkinColors() = default;  // every colour -1: the native look
    // Colours by getter name without "Get" ("TextColor", "FormBackColor", ...).
    explicit SkinColors(QHash<QString, int> colors) : colors_(std::move(colors)) {}

    // The colour names, one per getter, as skin files spell their keys.
    static const QStringList& colorNames();
    // Reads a skin file: UTF-8 "Key=value" lines, value a decimal or "0x" hexadecimal
    // 32-bit number (0x80000002 reads as the negative system colour it is). Blank lines and
    // lines starting with ";" or "#" are skipped. A missing key reads -1; an unknown key or a
    // value that is not a 32-bit number is skipped and described in problems.
    static SkinColors parse(const QByteArray& content, QStringList* problems = nullptr);

    int GetTextColor() const { return get("TextColor"); }
    int GetFormBackColor() const { return get("FormBackColor"); }
    int GetPanelBackColor() const { return get("PanelBackColor"); }
    int GetButtonBackColor() const { return get("ButtonBackColor"); }
    int GetWorkspaceBackColor() const { return get("WorkspaceBackColor"); }
    int GetDockBackColor() const { return get("DockBackColor"); }
    int GetToolButtonBackColor() const { return get("ToolButtonBackColor"); }
    int GetToolbarForeColor() const { return get("ToolbarForeColor"); }
    int GetNetCaptionForeColor() const { return get("NetCaptionForeColor"); }

    const QHash<QString, int>& all() const { return colors_; }

private:
    int get(const char* key) const { return colors_.value(QLatin1String(key), -1); }
    QHash<QString, int> colors_;
};
