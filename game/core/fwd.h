#pragma once
// Forward declarations of the flight's managers and its registry of space objects, for headers
// that only name them (a Ref field, an accessor's type). A file that calls a manager includes
// that manager's header.

class DataManager;
class GameManager;
class MiniMapManager;
class MissionManager;
class ObstacleActivater;
class OrboAnimationManager;
class PinchZoom;
class SoundManager;
class SpaceObjects;
class UIManager;
