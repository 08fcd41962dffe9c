#include "Game/Autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autopilot {

namespace {

// Room beyond this counts no more: a plan that keeps this far from everything is as good as any.
constexpr float kRoomCap = 10.f;
// A plan is kept while it keeps at least this much room.
constexpr float kSafeRoom = 1.f;
// Below this much room the plans that turn to a second height are tried too.
constexpr float kTightRoom = 10.f;
// A kept plan is weighed against new ones this often, so a better path is taken when it opens.
constexpr int kSearchEvery = 10;
// Plans that steer to the first height this many frames before turning to the second.
constexpr int kSwitchFrames[] = {12, 24, 40, 60};
// How many of the best one-height plans are tried with a second height.
constexpr size_t kSecondTries = 6;
// Heights are tried this far apart across the screen, and this far off each obstacle.
constexpr float kGridStep = 16.f;
constexpr float kEdgeOffset = 4.f;
// Motion measured from one frame to the next larger than this is a jump (a recycled obstacle), not motion.
constexpr float kLargestStep = 12.f;
constexpr float kLargestTurn = 12.f;
constexpr float kDegrees = 3.14159265f / 180.f;

// Signed distance from (x, y) to the upright box of half sizes (hw, hh) about the origin.
float boxDistance(float x, float y, float hw, float hh) {
    const float dx = std::fabs(x) - hw;
    const float dy = std::fabs(y) - hh;
    if (dx <= 0.f && dy <= 0.f)
        return std::max(dx, dy);
    const float ox = std::max(dx, 0.f);
    const float oy = std::max(dy, 0.f);
    return std::sqrt(ox * ox + oy * oy);
}

float segmentDistance(const engine::Point& p, const engine::Point& a, const engine::Point& b) {
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    const float len2 = ex * ex + ey * ey;
    float t = len2 > 0.f ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const float dx = p.x - (a.x + t * ex);
    const float dy = p.y - (a.y + t * ey);
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance to a convex counter-clockwise polygon.
float polygonDistance(const engine::Point& p, const std::vector<engine::Point>& points) {
    const size_t n = points.size();
    if (n == 0)
        return std::numeric_limits<float>::max();
    float inside = -std::numeric_limits<float>::max();
    for (size_t i = 0; i < n; ++i) {
        const engine::Point& a = points[i];
        const engine::Point& b = points[(i + 1) % n];
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        const float len = std::sqrt(ex * ex + ey * ey);
        if (len <= 0.f)
            continue;
        // Outward normal of a counter-clockwise edge: (ey, -ex).
        inside = std::max(inside, ((p.x - a.x) * ey - (p.y - a.y) * ex) / len);
    }
    if (inside <= 0.f)
        return inside;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < n; ++i)
        best = std::min(best, segmentDistance(p, points[i], points[(i + 1) % n]));
    return best;
}

// The head's reach in every direction, for shapes the stage does not test box against box.
float headRadius(const ObstacleView& view) {
    switch (view.headKind) {
        case HeadKind::Box:
            return view.headHalf * 1.4143f;
        case HeadKind::Circle:
            return view.headHalf;
        case HeadKind::Point:
            return 0.f;
    }
    return view.headHalf;
}

// How far a shape reaches from its centre.
float reachOf(const Shape& shape) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return 0.5f * std::hypot(shape.size.width, shape.size.height);
        case ShapeKind::Circle:
            return shape.radius;
        case ShapeKind::Turned:
            return std::hypot(shape.size.width, shape.size.height);
        case ShapeKind::Polygon: {
            float r = 0.f;
            for (const engine::Point& p : shape.points)
                r = std::max(r, std::hypot(p.x - shape.centre.x, p.y - shape.centre.y));
            return r;
        }
    }
    return 0.f;
}

// The shape moved on by `frames` of its motion.
Shape movedOn(const Obstacle& o, float frames) {
    Shape s = o.shape;
    engine::Vec2 d = o.velocity * frames;
    if (o.sweeps)
        d.y += o.sweep.offsetAt(o.sweep.phase + frames) - o.sweep.offsetAt(o.sweep.phase);
    s.centre = s.centre + d;
    for (engine::Point& p : s.points)
        p = p + d;
    s.rotation += o.spin * frames;
    return s;
}

}  // namespace

float Sweep::offsetAt(float frames) const {
    const float cycle = 2.f * (moveFrames + waitFrames);
    if (cycle <= 0.f || moveFrames <= 0.f)
        return 0.f;
    float t = std::fmod(frames, cycle);
    if (t < 0.f)
        t += cycle;
    if (t < moveFrames)
        return travel * t / moveFrames;
    t -= moveFrames;
    if (t < waitFrames)
        return travel;
    t -= waitFrames;
    if (t < moveFrames)
        return travel * (1.f - t / moveFrames);
    return 0.f;
}

bool PlanOutcome::safe() const {
    return survived >= Autopilot::kHorizon && clearance >= kSafeRoom;
}

float Autopilot::room(const ObstacleView& view, const Shape& shape, const engine::Point& c) {
    const float boxHalf = view.headKind == HeadKind::Box ? view.headHalf : 0.f;
    const float r = headRadius(view);
    switch (shape.kind) {
        case ShapeKind::Box: {
            // Box against box is exact: the box grows by the head's half size.
            const float extra = view.headKind == HeadKind::Box ? 0.f : r;
            return boxDistance(c.x - shape.centre.x, c.y - shape.centre.y, shape.size.width / 2 + boxHalf,
                               shape.size.height / 2 + boxHalf) -
                   extra;
        }
        case ShapeKind::Circle:
            return std::hypot(c.x - shape.centre.x, c.y - shape.centre.y) - shape.radius - r;
        case ShapeKind::Turned: {
            // Into the rectangle's own frame: undo the clockwise turn about its anchor's position.
            const float a = shape.rotation * kDegrees;
            const float dx = c.x - shape.centre.x;
            const float dy = c.y - shape.centre.y;
            const float lx = dx * std::cos(a) - dy * std::sin(a);
            const float ly = dx * std::sin(a) + dy * std::cos(a);
            const float w = shape.size.width;
            const float h = shape.size.height;
            return boxDistance(lx - (0.5f - shape.anchor.x) * w, ly - (0.5f - shape.anchor.y) * h,
                               std::fabs(w) / 2, std::fabs(h) / 2) -
                   r;
        }
        case ShapeKind::Polygon:
            return polygonDistance(c, shape.points) - r;
    }
    return std::numeric_limits<float>::max();
}

bool Autopilot::steer(float y, float v, float target, float climb) {
    // The fastest speed from which the head still stops at the target: press while slower than that.
    const float error = target - y;
    const float wanted = std::copysign(std::sqrt(2.f * climb * std::fabs(error)), error);
    return v < wanted;
}

void Autopilot::forget() {
    hasPlan_ = false;
    sinceSearch_ = 0;
    moving_.clear();
    outcome_ = PlanOutcome();
}

void Autopilot::measure(const ObstacleView& view) {
    ahead_ = view.obstacles;
    for (Obstacle& o : ahead_) {
        if (!o.measureMotion)
            continue;
        auto [it, fresh] = moving_.try_emplace(o.id);
        Moving& m = it->second;
        if (!fresh && m.seen + 1 == frame_) {
            const engine::Vec2 step = o.shape.centre - m.centre;
            float turn = o.shape.rotation - m.rotation;
            turn -= 360.f * std::round(turn / 360.f);
            const bool jumped = std::fabs(step.x) > kLargestStep || std::fabs(step.y) > kLargestStep;
            m.velocity = jumped ? m.velocity : step;
            m.spin = std::fabs(turn) > kLargestTurn ? m.spin : turn;
        } else {
            m.velocity = engine::Vec2();
            m.spin = 0.f;
        }
        m.centre = o.shape.centre;
        m.rotation = o.shape.rotation;
        m.seen = frame_;
        o.velocity = m.velocity;
        o.spin = m.spin;
    }
    // Obstacles gone from the view are forgotten.
    for (auto it = moving_.begin(); it != moving_.end();)
        it = it->second.seen + 1 < frame_ ? moving_.erase(it) : std::next(it);
}

void Autopilot::collectNear(const ObstacleView& view) {
    near_.resize(kHorizon + 1);
    for (auto& list : near_)
        list.clear();
    const float headReach = view.headHalf * 1.5f + kRoomCap;
    reach_.resize(ahead_.size());
    for (size_t k = 0; k < ahead_.size(); ++k) {
        const Obstacle& o = ahead_[k];
        const float reach = reachOf(o.shape) + headReach;
        reach_[k] = reach;
        for (int i = 1; i <= kHorizon; ++i) {
            const float headX = view.head.x + view.stepX * static_cast<float>(i);
            const float x = o.shape.centre.x + o.velocity.x * static_cast<float>(i);
            if (std::fabs(headX - x) < reach)
                near_[static_cast<size_t>(i)].push_back(static_cast<int>(k));
        }
    }
}

float Autopilot::roomAt(const ObstacleView& view, int frame, const engine::Point& c) const {
    float best = std::min(c.y, view.screenHeight - c.y);
    const float f = static_cast<float>(frame);
    for (int k : near_[static_cast<size_t>(frame)]) {
        const Obstacle& o = ahead_[static_cast<size_t>(k)];
        // Room beyond the cap counts no more, so a shape that far above or below is left out.
        float y = o.shape.centre.y + o.velocity.y * f;
        if (o.sweeps)
            y += o.sweep.offsetAt(o.sweep.phase + f) - o.sweep.offsetAt(o.sweep.phase);
        if (std::fabs(c.y - y) > reach_[static_cast<size_t>(k)])
            continue;
        if (!o.sweeps && o.velocity.x == 0.f && o.velocity.y == 0.f && o.spin == 0.f)
            best = std::min(best, room(view, o.shape, c));
        else
            best = std::min(best, room(view, movedOn(o, static_cast<float>(frame)), c));
        if (best <= 0.f)
            return best;
    }
    if (!view.road.empty()) {
        // On the road while the head touches some block: the room is the height left inside the best one.
        float inside = -1.f;
        for (const engine::Rect& block : view.road) {
            if (c.x < block.getMinX() - view.headHalf || c.x > block.getMaxX() + view.headHalf)
                continue;
            inside = std::max(inside, std::min(c.y - (block.getMinY() - view.headHalf),
                                               block.getMaxY() + view.headHalf - c.y));
        }
        best = std::min(best, inside);
    }
    return best;
}

PlanOutcome Autopilot::fly(const ObstacleView& view, const Plan& plan, int limit) const {
    PlanOutcome out;
    out.clearance = std::numeric_limits<float>::max();
    float y = view.head.y;
    float v = view.velocityY;
    float sum = 0.f;
    for (int i = 1; i <= limit; ++i) {
        const float target = i <= plan.switchFrame ? plan.first : plan.second;
        v += steer(y, v, target, view.climb) ? view.climb : -view.climb;
        y += v;
        const engine::Point c(view.head.x + view.stepX * static_cast<float>(i), y);
        const float r = roomAt(view, i, c);
        out.clearance = std::min(out.clearance, r);
        if (r <= 0.f) {
            out.survived = i - 1;
            out.meanRoom = i > 1 ? sum / static_cast<float>(i - 1) : 0.f;
            return out;
        }
        sum += std::min(r, kRoomCap);
    }
    out.survived = limit;
    out.meanRoom = limit > 0 ? sum / static_cast<float>(limit) : 0.f;
    // Where the head could stop at the end must still be on the screen.
    const float stop = y + v * std::fabs(v) / (2.f * view.climb);
    out.clearance = std::min(out.clearance, std::min(stop, view.screenHeight - stop));
    return out;
}

std::vector<float> Autopilot::targetsFor(const ObstacleView& view) const {
    std::vector<float> targets;
    const float top = view.screenHeight - kEdgeOffset - view.headHalf;
    for (float y = kGridStep; y < view.screenHeight; y += kGridStep)
        targets.push_back(y);
    std::vector<bool> seen(ahead_.size(), false);
    for (const auto& list : near_) {
        for (int k : list) {
            if (seen[static_cast<size_t>(k)])
                continue;
            seen[static_cast<size_t>(k)] = true;
            const Obstacle& o = ahead_[static_cast<size_t>(k)];
            const float reach = o.shape.kind == ShapeKind::Box ? o.shape.size.height / 2 : reachOf(o.shape);
            const float off = reach + view.headHalf + kEdgeOffset;
            targets.push_back(o.shape.centre.y - off);
            targets.push_back(o.shape.centre.y + off);
        }
    }
    for (const engine::Rect& block : view.road)
        targets.push_back(block.getMidY());
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [&](float y) { return y < kEdgeOffset + view.headHalf || y > top; }),
                  targets.end());
    return targets;
}

float Autopilot::score(const PlanOutcome& o, const ObstacleView& view, const Plan& plan) {
    const float room = std::clamp(o.clearance, 0.f, kRoomCap);
    // Living longer comes first; then room; then staying near the middle, where every way is open.
    return static_cast<float>(o.survived) * 1000.f + room * 50.f + o.meanRoom * 2.f -
           std::fabs(plan.second - view.screenHeight / 2) * 0.01f;
}

bool Autopilot::decide(const ObstacleView& view) {
    ++frame_;
    if (!view.running || view.screenHeight <= 0.f) {
        hasPlan_ = false;
        return false;
    }
    measure(view);
    collectNear(view);

    if (hasPlan_) {
        plan_.switchFrame = std::max(plan_.switchFrame - 1, 0);
        outcome_ = fly(view, plan_, kHorizon);
    }
    if (!hasPlan_ || !outcome_.safe() || ++sinceSearch_ >= kSearchEvery) {
        sinceSearch_ = 0;
        Plan best = plan_;
        PlanOutcome bestOutcome = outcome_;
        // The plan in hand wins ties, so the finger does not waver between equal ways.
        float bestScore = hasPlan_ ? score(outcome_, view, plan_) + 1.f : -std::numeric_limits<float>::max();
        const std::vector<float> targets = targetsFor(view);
        struct Tried {
            float score;
            float target;
        };
        std::vector<Tried> singles;
        singles.reserve(targets.size());
        auto consider = [&](const Plan& p) {
            const PlanOutcome o = fly(view, p, kHorizon);
            const float s = score(o, view, p);
            if (s > bestScore) {
                bestScore = s;
                best = p;
                bestOutcome = o;
            }
            return s;
        };
        for (float t : targets)
            singles.push_back({consider(Plan{t, t, 0}), t});
        if (!bestOutcome.safe() || bestOutcome.clearance < kTightRoom) {
            std::sort(singles.begin(), singles.end(),
                      [](const Tried& a, const Tried& b) { return a.score > b.score; });
            const size_t firsts = std::min(singles.size(), kSecondTries);
            for (size_t f = 0; f < firsts; ++f) {
                for (int k : kSwitchFrames) {
                    for (float t : targets)
                        consider(Plan{singles[f].target, t, k});
                }
            }
        }
        plan_ = best;
        outcome_ = bestOutcome;
        hasPlan_ = true;
    }
    const float target = plan_.switchFrame > 0 ? plan_.first : plan_.second;
    return steer(view.head.y, view.velocityY, target, view.climb);
}

}  // namespace autopilot
