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
inline float boxDistance(float x, float y, float hw, float hh) {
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
float polygonDistance(const engine::Point& p, const engine::Point* points, size_t n) {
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

// The head rule: the fastest speed from which the head still stops at the target; press while slower.
inline bool presses(float y, float v, float target, float climb) {
    const float error = target - y;
    const float wanted = std::copysign(std::sqrt(2.f * climb * std::fabs(error)), error);
    return v < wanted;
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

Autopilot::Probe Autopilot::probeOf(const ObstacleView& view, const Shape& shape, const engine::Point& centre,
                                    float rotation) {
    const float boxHalf = view.headKind == HeadKind::Box ? view.headHalf : 0.f;
    const float r = headRadius(view);
    Probe p;
    p.kind = shape.kind;
    p.centre = centre;
    p.less = r;
    switch (shape.kind) {
        case ShapeKind::Box:
            // Box against box is exact: the box grows by the head's half size.
            p.halfWidth = shape.size.width / 2 + boxHalf;
            p.halfHeight = shape.size.height / 2 + boxHalf;
            p.less = view.headKind == HeadKind::Box ? 0.f : r;
            break;
        case ShapeKind::Circle:
            p.radius = shape.radius;
            break;
        case ShapeKind::Turned: {
            // Into the rectangle's own frame: undo the clockwise turn about its anchor's position.
            const float a = rotation * kDegrees;
            p.cosA = std::cos(a);
            p.sinA = std::sin(a);
            const float w = shape.size.width;
            const float h = shape.size.height;
            p.offX = (0.5f - shape.anchor.x) * w;
            p.offY = (0.5f - shape.anchor.y) * h;
            p.halfWidth = std::fabs(w) / 2;
            p.halfHeight = std::fabs(h) / 2;
            break;
        }
        case ShapeKind::Polygon:
            break;
    }
    return p;
}

inline float Autopilot::roomTo(const Probe& p, const engine::Point& c, const engine::Point* points) {
    switch (p.kind) {
        case ShapeKind::Box:
            return boxDistance(c.x - p.centre.x, c.y - p.centre.y, p.halfWidth, p.halfHeight) - p.less;
        case ShapeKind::Circle:
            return std::hypot(c.x - p.centre.x, c.y - p.centre.y) - p.radius - p.less;
        case ShapeKind::Turned: {
            const float dx = c.x - p.centre.x;
            const float dy = c.y - p.centre.y;
            const float lx = dx * p.cosA - dy * p.sinA;
            const float ly = dx * p.sinA + dy * p.cosA;
            return boxDistance(lx - p.offX, ly - p.offY, p.halfWidth, p.halfHeight) - p.less;
        }
        case ShapeKind::Polygon:
            return polygonDistance(c, points + p.firstPoint, p.pointCount) - p.less;
    }
    return std::numeric_limits<float>::max();
}

float Autopilot::room(const ObstacleView& view, const Shape& shape, const engine::Point& c) {
    Probe p = probeOf(view, shape, shape.centre, shape.rotation);
    p.pointCount = shape.points.size();
    return roomTo(p, c, shape.points.data());
}

bool Autopilot::steer(float y, float v, float target, float climb) {
    return presses(y, v, target, climb);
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
    probes_.clear();
    near_.clear();
    points_.clear();
    frameProbes_.assign(kHorizon + 2, 0);
    headX_.resize(kHorizon + 1);
    for (int i = 0; i <= kHorizon; ++i)
        headX_[static_cast<size_t>(i)] = view.head.x + view.stepX * static_cast<float>(i);
    const float headReach = view.headHalf * 1.5f + kRoomCap;
    standing_.resize(ahead_.size());
    for (size_t k = 0; k < ahead_.size(); ++k) {
        const Obstacle& o = ahead_[k];
        Standing& s = standing_[k];
        s.reach = reachOf(o.shape) + headReach;
        s.sweepFrom = o.sweeps ? o.sweep.offsetAt(o.sweep.phase) : 0.f;
        s.still = !o.sweeps && o.velocity.x == 0.f && o.velocity.y == 0.f && o.spin == 0.f;
        if (!s.still)
            continue;
        s.probe = probes_.size();
        Probe p = probeOf(view, o.shape, o.shape.centre, o.shape.rotation);
        p.obstacle = static_cast<int>(k);
        p.y = o.shape.centre.y;
        p.reach = s.reach;
        if (o.shape.kind == ShapeKind::Polygon) {
            p.firstPoint = points_.size();
            p.pointCount = o.shape.points.size();
            points_.insert(points_.end(), o.shape.points.begin(), o.shape.points.end());
        }
        probes_.push_back(p);
        // Near while the head's x is within reach of its own: as the head only goes on, that is one run of
        // frames, found by halving. A head going back (never, in play) has its frames looked at one by one.
        const float x = o.shape.centre.x;
        s.runKnown = view.stepX >= 0.f;
        if (!s.runKnown)
            continue;
        int lo = 1;
        int hi = kHorizon + 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (headX_[static_cast<size_t>(mid)] - x > -s.reach)
                hi = mid;
            else
                lo = mid + 1;
        }
        s.nearFrom = lo;
        hi = kHorizon + 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (std::fabs(headX_[static_cast<size_t>(mid)] - x) < s.reach)
                lo = mid + 1;
            else
                hi = mid;
        }
        s.nearTo = lo;
    }
    // Each moving obstacle near the head at each frame, as it stands then: worked out once for every plan.
    moved_.clear();
    for (size_t k = 0; k < ahead_.size(); ++k) {
        const Obstacle& o = ahead_[k];
        Standing& s = standing_[k];
        s.movedFrom = moved_.size();
        if (s.still && s.runKnown)
            continue;
        for (int i = 1; i <= kHorizon; ++i) {
            const float f = static_cast<float>(i);
            const float x = o.shape.centre.x + o.velocity.x * f;
            if (!(std::fabs(headX_[static_cast<size_t>(i)] - x) < s.reach))
                continue;
            if (s.still) {
                moved_.push_back({i, s.probe});
                continue;
            }
            float y = o.shape.centre.y + o.velocity.y * f;
            const float sweepNow = o.sweeps ? o.sweep.offsetAt(o.sweep.phase + f) : 0.f;
            if (o.sweeps)
                y += sweepNow - s.sweepFrom;
            // The shape moved on by `f` frames of its motion.
            engine::Vec2 d = o.velocity * f;
            if (o.sweeps)
                d.y += sweepNow - s.sweepFrom;
            float rotation = o.shape.rotation;
            rotation += o.spin * f;
            Probe p = probeOf(view, o.shape, o.shape.centre + d, rotation);
            if (o.shape.kind == ShapeKind::Polygon) {
                p.firstPoint = points_.size();
                p.pointCount = o.shape.points.size();
                for (const engine::Point& q : o.shape.points)
                    points_.push_back(q + d);
            }
            p.obstacle = static_cast<int>(k);
            p.y = y;
            p.reach = s.reach;
            moved_.push_back({i, probes_.size()});
            probes_.push_back(p);
        }
        s.movedTo = moved_.size();
    }
    // Frame after frame, each frame's obstacles in their order in the view.
    for (size_t k = 0; k < ahead_.size(); ++k) {
        const Standing& s = standing_[k];
        if (s.still && s.runKnown) {
            for (int i = s.nearFrom; i < s.nearTo; ++i)
                ++frameProbes_[static_cast<size_t>(i) + 1];
        } else {
            for (size_t m = s.movedFrom; m < s.movedTo; ++m)
                ++frameProbes_[static_cast<size_t>(moved_[m].first) + 1];
        }
    }
    for (size_t i = 1; i < frameProbes_.size(); ++i)
        frameProbes_[i] += frameProbes_[i - 1];
    near_.resize(frameProbes_.back());
    fill_.assign(frameProbes_.begin(), frameProbes_.end());
    for (size_t k = 0; k < ahead_.size(); ++k) {
        const Standing& s = standing_[k];
        if (s.still && s.runKnown) {
            for (int i = s.nearFrom; i < s.nearTo; ++i)
                near_[fill_[static_cast<size_t>(i)]++] = s.probe;
        } else {
            for (size_t m = s.movedFrom; m < s.movedTo; ++m)
                near_[fill_[static_cast<size_t>(moved_[m].first)]++] = moved_[m].second;
        }
    }
}

inline float Autopilot::roomAt(const ObstacleView& view, int frame, const engine::Point& c) const {
    float best = std::min(c.y, view.screenHeight - c.y);
    const size_t end = frameProbes_[static_cast<size_t>(frame) + 1];
    for (size_t n = frameProbes_[static_cast<size_t>(frame)]; n < end; ++n) {
        const Probe& p = probes_[near_[n]];
        // Room beyond the cap counts no more, so a shape that far above or below is left out.
        if (std::fabs(c.y - p.y) > p.reach)
            continue;
        best = std::min(best, roomTo(p, c, points_.data()));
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

Autopilot::Flight Autopilot::start(const ObstacleView& view) const {
    Flight flight;
    flight.y = view.head.y;
    flight.v = view.velocityY;
    flight.clearance = std::numeric_limits<float>::max();
    return flight;
}

bool Autopilot::flyOn(const ObstacleView& view, const Plan& plan, Flight& fl, int until,
                      const float* beat) const {
    if (fl.ended)
        return true;
    // Even living to the end with all the room there is from here, it would not win.
    auto beaten = [&] {
        PlanOutcome most;
        most.survived = kHorizon;
        most.clearance = fl.clearance;
        most.meanRoom = kRoomCap;
        return score(most, view, plan) <= *beat;
    };
    if (beat && beaten())
        return false;
    for (int i = fl.frame + 1; i <= until; ++i) {
        const float target = i <= plan.switchFrame ? plan.first : plan.second;
        fl.v += presses(fl.y, fl.v, target, view.climb) ? view.climb : -view.climb;
        fl.y += fl.v;
        const engine::Point c(headX_[static_cast<size_t>(i)], fl.y);
        const float r = roomAt(view, i, c);
        const bool closer = r < fl.clearance;
        fl.clearance = std::min(fl.clearance, r);
        fl.frame = i;
        if (r <= 0.f) {
            fl.ended = true;
            fl.outcome.survived = i - 1;
            fl.outcome.clearance = fl.clearance;
            fl.outcome.meanRoom = i > 1 ? fl.sum / static_cast<float>(i - 1) : 0.f;
            return true;
        }
        fl.sum += std::min(r, kRoomCap);
        if (beat && closer && beaten())
            return false;
    }
    return true;
}

PlanOutcome Autopilot::land(const ObstacleView& view, const Flight& fl, int limit) const {
    if (fl.ended)
        return fl.outcome;
    PlanOutcome out;
    out.survived = limit;
    out.meanRoom = limit > 0 ? fl.sum / static_cast<float>(limit) : 0.f;
    // Where the head could stop at the end must still be on the screen.
    const float stop = fl.y + fl.v * std::fabs(fl.v) / (2.f * view.climb);
    out.clearance = std::min(fl.clearance, std::min(stop, view.screenHeight - stop));
    return out;
}

PlanOutcome Autopilot::fly(const ObstacleView& view, const Plan& plan, int limit) const {
    Flight flight = start(view);
    flyOn(view, plan, flight, limit, nullptr);
    return land(view, flight, limit);
}

void Autopilot::collectTargets(const ObstacleView& view) {
    targets_.clear();
    const float top = view.screenHeight - kEdgeOffset - view.headHalf;
    for (float y = kGridStep; y < view.screenHeight; y += kGridStep)
        targets_.push_back(y);
    seen_.assign(ahead_.size(), 0);
    for (size_t n : near_) {
        const size_t k = static_cast<size_t>(probes_[n].obstacle);
        if (seen_[k])
            continue;
        seen_[k] = 1;
        const Obstacle& o = ahead_[k];
        const float reach = o.shape.kind == ShapeKind::Box ? o.shape.size.height / 2 : reachOf(o.shape);
        const float off = reach + view.headHalf + kEdgeOffset;
        targets_.push_back(o.shape.centre.y - off);
        targets_.push_back(o.shape.centre.y + off);
    }
    for (const engine::Rect& block : view.road)
        targets_.push_back(block.getMidY());
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](float y) { return y < kEdgeOffset + view.headHalf || y > top; }),
                   targets_.end());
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
        collectTargets(view);
        singles_.clear();
        auto keep = [&](const Plan& p, const PlanOutcome& o) {
            const float s = score(o, view, p);
            if (s > bestScore) {
                bestScore = s;
                best = p;
                bestOutcome = o;
            }
            return s;
        };
        // A plan dropped midway could not have been kept; its flight is kept in case its score is needed.
        dropped_.clear();
        for (float t : targets_) {
            const Plan p{t, t, 0};
            Flight flight = start(view);
            if (flyOn(view, p, flight, kHorizon, &bestScore)) {
                singles_.push_back({keep(p, land(view, flight, kHorizon)), t});
            } else {
                singles_.push_back({0.f, t});
                dropped_.push_back({singles_.size() - 1, flight});
            }
        }
        if (!bestOutcome.safe() || bestOutcome.clearance < kTightRoom) {
            // The best few one-height plans go on to a second height: every score is needed to rank them.
            for (auto& [index, flight] : dropped_) {
                const Plan p{singles_[index].target, singles_[index].target, 0};
                flyOn(view, p, flight, kHorizon, nullptr);
                singles_[index].score = score(land(view, flight, kHorizon), view, p);
            }
            std::sort(singles_.begin(), singles_.end(),
                      [](const Tried& a, const Tried& b) { return a.score > b.score; });
            const size_t firsts = std::min(singles_.size(), kSecondTries);
            for (size_t f = 0; f < firsts; ++f) {
                // Every plan from one first height flies the same way up to its turn: that part is flown
                // once.
                const float first = singles_[f].target;
                Flight lead = start(view);
                for (int k : kSwitchFrames) {
                    flyOn(view, Plan{first, first, 0}, lead, k, nullptr);
                    for (float t : targets_) {
                        const Plan p{first, t, k};
                        Flight flight = lead;
                        if (flyOn(view, p, flight, kHorizon, &bestScore))
                            keep(p, land(view, flight, kHorizon));
                    }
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
