#pragma once

#include "app/PaneBar.h"
#include "app/model/PaneLayout.h"
#include "controls/IconStatic.h"

#include <array>

// The thinking pane: the computing mode, the engine's state icon and the six lines of the search report.
class CThinkingBar : public CPaneBar {
public:
    CThinkingBar(wxWindow *parent, const CSettings &settings);

    void SetMode(int computingMode);
    void Clear();
    // 0 idle, 1 computing, 2 pondering; other values change nothing.
    void SetState(int state);
    // Line 0..5 (depth, current move, first move, variation, score, nodes).
    void SetLine(int line, const wxString &text);
    wxString LineText(int line) const;
    wxString TitleText() const;
    int StateIcon() const;
    CIconStatic *Static(int index) const { return statics[static_cast<std::size_t>(index)]; }

    // What the statics need for their texts in their fonts.
    ThinkingTextRoom TextRoom() const;
    // The least client height that shows every row and two lines of the variation at the width.
    int LeastHeight(int width) const;

private:
    void Relayout();

    std::array<CIconStatic *, 8> statics{};
};
