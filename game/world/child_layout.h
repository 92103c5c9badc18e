#pragma once
// The child layouts of the world's prefabs that components reach by position (see
// flight/child_layout.h for the convention).

/// Children of an obstacle-launcher group: the launchers and the holder of their pools.
namespace ObstacleLaunchersChild {
inline constexpr int Launchers = 0;
inline constexpr int Pools = 1;  // its child 0 is the pool the launchers take rocks from
inline constexpr int FirstPool = 0;
}  // namespace ObstacleLaunchersChild

/// Children of an `ObstacleSpawner`.
namespace ObstacleSpawnerChild {
inline constexpr int End = 0;  // where launched obstacles fly to
}  // namespace ObstacleSpawnerChild
