#pragma once
// The rules behind the Preferences, Tools and Help menus that need no window: which tile layer may be
// hidden, which markers show, when a brightness choice rebuilds the sheets, what a path dialog's answer
// does to the stored path, the level editor's title around "Show Current Room Size", where lost markers
// are put back, what the block-type picker shows, and which help address may be opened. Each returns
// what to do; the menu wiring does it.
#include <QUrl>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "room/MarkerSet.h"

namespace shell {

// Status texts put after the level editor's plain title when a layer click is refused.
inline constexpr const char* kMustDisplayTileLayer = "       Must Display A Tile Layer";
inline constexpr const char* kNoLayer2Available = "       No Layer 2 Available";

// What the layer switches read at the moment of a click.
struct LayerState {
  bool RoomHasLayer2 = false;   // Layer2 holds more than its one placeholder element
  bool LayersUnlocked = false;  // the debug page's unlock
  bool Layer1Ticked = true;     // "Layer 1"
  bool Layer2Ticked = true;     // "Layer 2"
};

// The outcome of a click on "Layer 1" or "Layer 2": either the mark flips (the layer's Show flag takes
// it and the whole room is redrawn), or the click is refused and the level editor's title becomes its
// plain title followed by Refusal.
struct LayerClick {
  bool Flip = false;
  std::string Refusal{};
};
// "Layer 1". A click that would leave no tile layer shown is refused with "Must Display A Tile
// Layer"; in a room without layer 2 hiding layer 1 is refused with "No Layer 2 Available". A click
// that shows a layer is never refused. With the layers unlocked every click flips.
LayerClick Layer1Click(const LayerState& s);
// "Layer 2": refused with "Must Display A Tile Layer" when it would hide the last layer shown.
LayerClick Layer2Click(const LayerState& s);

// "PLMs" / "Enemies" after their mark flipped: every enabled marker of that kind shows when ticked,
// every disabled one is hidden.
void ShowMarkersOfKind(std::span<room::Marker> markers, bool ticked);
// "Show All": each marker's visibility becomes its enabled state. "Hide All": every marker hidden.
void ShowAllMarkers(std::span<room::Marker> markers);
void HideAllMarkers(std::span<room::Marker> markers);

// Brightness entries 0-2 give BrightnessLevel 1-3; anything else (a stored value out of range) is
// clamped into that range.
int16_t BrightnessLevelOfIndex(int index);
// Whether choosing brightness entry `index` rebuilds the colour sheet: not when that brightness is
// the current one.
bool BrightnessChoiceRebuilds(int16_t currentLevel, int index);

// A path dialog's reply: cut at its first NUL; an empty result (cancel) keeps the old value.
std::optional<std::string> ChosenPath(std::string_view reply);

// "Show Current Room Size": the title after the option flips. The status message is what follows
// CaptionBase and the old room-size text (oldSizeTextLength characters) in the title; it follows the
// new room-size text.
std::string RoomSizeToggleCaption(const std::string& caption, const std::string& captionBase,
                                  size_t oldSizeTextLength, const std::string& newSizeText);

// Where the room picture lies in the level editor: its size in pixels (the room at the zoom) and its
// left and top edge relative to the view (zero or negative while scrolled).
struct RoomPictureView {
  int64_t Width = 0, Height = 0;
  int64_t Left = 0, Top = 0;
  int LevelTileSize = 16;
};
// A marker lies on the room picture when 0 <= left < width - 4 and 0 <= top < height - 4.
bool MarkerOnPicture(const room::Marker& m, const RoomPictureView& v);
// "Offscreen PLMs / Enemies To Screen": the markers in order, up to the first one not shown; each one
// off the picture is moved one block in from the top-left corner of the part in view, on the 8-pixel
// grid. Only the markers move. Returns how many moved.
int OffscreenMarkersToScreen(std::span<room::Marker> markers, const RoomPictureView& v);

// The block-type picker VScroll1 (0-15): the type's name and its picture Files/images/<v>.gif.
inline constexpr int kBlockTypeCount = 16;
std::string_view BlockTypeName(int v);  // "" outside 0-15
std::string BlockTypePictureName(int v);

// The help guide's address (ShellState::HelpGuideAddress). Only an http or https address with a host
// is opened.
std::optional<QUrl> HelpGuideUrl(std::string_view address);

}  // namespace shell
