#pragma once
// The values of the Design panel's two child panels as the generators read them: the toy
// bricks panel (category 8) and the V-shape panel (category 11).

namespace design {

struct ToyBrickParams {
    // 1056, 1057: brick width and height in pixels (below 1 counts as 1).
    int width = 2;
    int height = 2;
    // 1058: lanes (below 1 counts as 1).
    int lanes = 3;
    // 1059: a new brick every this many frames; below 1: a new brick only when the newest
    // brick has come to rest.
    int interval = 5;
    // 1060: the first frame from which bricks stack (before it they fly through).
    int stackFrom = 8;
    // 1199: how many pixels a brick bounces back when it first comes to rest.
    int rebound = 0;
    // 1061: direction index 0..10 ("Not" .. "Curve down") of the panel's own combo.
    int direction = 0;
};

struct VShapeParams {
    static constexpr int kMinPasses = 1, kMaxPasses = 1000;
    static constexpr int kMinSlope = 1, kMaxSlope = 9999;
    // 1048: how many times the colour sequence is fed in.
    int passes = 1;
    // Radio group 1163: 0 sweep, 1 cross sweep, 2 (or any other value) fold sweep.
    int shape = 1;
    // 1058: the lag in pixels of each row (column) behind its neighbour nearer the centre line.
    int slope = 1;
};

} // namespace design
