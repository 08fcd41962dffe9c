// What a column of the two column stages must look like, checked from the pieces as built rather than by
// replaying the stage's random draws: the rules of the layout, whatever the draws were.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace testing_support {

struct ColumnRules {
    float width;          // one piece's size
    float height;         // the window's height
    float aheadX;         // the head's x plus the window width, where offsets count from
    int rLow;             // the spacing is rLow / 2 or (rLow + 1) / 2 pieces
    int parity;           // even columns rise from the bottom, odd ones fall from the top
    bool goal;            // the goal column stands straight, every piece at aheadX
    float parkedY;        // where a piece that would stick out is parked
    float halfExtent;     // half the height of a piece's box: whether it sticks out
    float densest = 0.f;  // a spacing below this is raised to it
};

// The draws a column was found to follow: its spacing r (k = r / 2, before any raise to the densest) and,
// for a column laid from the top, its top t (H − w × t / 2; 0 for a column rising from the bottom).
struct ColumnFit {
    int r = 0;
    int t = 0;
};

// Whether one column's piece positions, in the order they were built, follow `rules` for some spacing and
// top the rules allow; the message says what no candidate could explain. `fit`, when given, takes the
// spacing and top that explained it.
inline ::testing::AssertionResult columnFollowsLayout(const std::vector<engine::Point>& pieces,
                                                      const ColumnRules& rules, ColumnFit* fit = nullptr) {
    const float w = rules.width;
    const float h = rules.height;
    const auto near = [](float a, float b) {
        return std::fabs(a - b) <= 1e-3f * std::max(1.f, std::fabs(b));
    };
    std::string why = "no spacing and top explain the column";
    for (int r = rules.rLow; r <= rules.rLow + 1; ++r) {
        const float k = std::max(r * 0.5f, rules.densest);
        const int count = static_cast<int>(h / (w * k));
        if (static_cast<int>(pieces.size()) != count) {
            why = "a column of " + std::to_string(pieces.size()) + " pieces fits neither spacing";
            continue;
        }
        for (int t = 1; t <= (rules.parity == 0 ? 1 : 3); ++t) {
            const float top = h - w * t * 0.5f;
            bool fits = true;
            for (int j = 0; j < count && fits; ++j) {
                const float y = rules.parity == 0 ? w / 2 + j * w * k : top - j * w * k;
                const bool out = y + rules.halfExtent > h || y - rules.halfExtent < 0.f;
                fits = near(pieces[j].y, out ? rules.parkedY : y);
            }
            if (!fits)
                continue;
            for (int j = 0; j < count; ++j) {
                const float dx = pieces[j].x - rules.aheadX;
                const bool nearSlot = j % 2 == rules.parity;
                const bool allowed = rules.goal ? near(dx, 0.f)
                                     : nearSlot ? near(dx, 0.f) || near(dx, 2 * w)
                                                : near(dx, 2 * w) || near(dx, 3 * w);
                if (!allowed)
                    return ::testing::AssertionFailure()
                           << "piece " << j << " stands " << dx << " ahead, which its slot does not allow";
            }
            if (fit)
                *fit = {r, rules.parity == 0 ? 0 : t};
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << why;
}

}  // namespace testing_support
