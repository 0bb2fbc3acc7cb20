/*
 * Rules behind the Preferences, Tools and Help menus, kept free of any window. Each function reads
 * a small state or value and returns what the menu wiring should do, or changes only the markers
 * it is handed. The layer clicks return either a flip or a refusal text. The marker functions set
 * Visible or move markers, and the rest map list indices, dialog replies, captions and addresses
 * to values.
 */
#include "app/ViewMenus.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace shell {

LayerClick Layer1Click(const LayerState& s) {
  // Showing a layer can never leave the view empty, so only a click that hides layer 1 is checked.
  if (s.LayersUnlocked || !s.Layer1Ticked) return {.Flip = true};
  // Reached only while locked with layer 1 ticked, so this click would hide layer 1; in a room
  // without layer 2 that would leave nothing drawn.
  if (!s.RoomHasLayer2) return {.Refusal = kNoLayer2Available};
  // Layer 2 exists but is hidden, so hiding layer 1 would leave no tile layer shown.
  if (!s.Layer2Ticked) return {.Refusal = kMustDisplayTileLayer};
  return {.Flip = true};
}

LayerClick Layer2Click(const LayerState& s) {
  // Refused only when locked, layer 1 hidden and layer 2 ticked, which is the one case where this
  // click hides the only layer shown.
  if (s.LayersUnlocked || s.Layer1Ticked || !s.Layer2Ticked) return {.Flip = true};
  return {.Refusal = kMustDisplayTileLayer};
}

void ShowMarkersOfKind(std::span<room::Marker> markers, bool ticked) {
  // Enabled gates the tick, so a disabled marker stays hidden even when its kind is ticked.
  for (room::Marker& m : markers) m.Visible = m.Enabled && ticked;
}

void ShowAllMarkers(std::span<room::Marker> markers) {
  for (room::Marker& m : markers) m.Visible = m.Enabled;
}

void HideAllMarkers(std::span<room::Marker> markers) {
  for (room::Marker& m : markers) m.Visible = false;
}

int16_t BrightnessLevelOfIndex(int index) {
  // Example: index 1 gives level 2; index -3 clamps to 0 and gives 1; index 7 clamps to 2 and
  // gives 3.
  return static_cast<int16_t>(std::clamp(index, 0, 2) + 1);
}

bool BrightnessChoiceRebuilds(int16_t currentLevel, int index) {
  // Out-of-range indices never rebuild, although BrightnessLevelOfIndex would clamp them. The
  // stored level is clamped as well, so a stored 0 compares as 1, and index 0 then does not
  // rebuild.
  if (index < 0 || index > 2) return false;
  return BrightnessLevelOfIndex(index) != std::clamp<int16_t>(currentLevel, 1, 3);
}

std::optional<std::string> ChosenPath(std::string_view reply) {
  // Everything from the first NUL on is dropped, so "abc\0def" gives "abc", and a reply that
  // starts with NUL becomes empty.
  const size_t nul = reply.find('\0');
  if (nul != std::string_view::npos) reply = reply.substr(0, nul);
  if (reply.empty()) return std::nullopt;
  return std::string(reply);
}

std::string RoomSizeToggleCaption(const std::string& caption, const std::string& captionBase,
                                  size_t oldSizeTextLength, const std::string& newSizeText) {
  // Example: a base of 7 characters and an old size text of 3 give a prefix of 10. The caption's
  // characters after those 10 are the message, and they follow the new size text. A caption no
  // longer than the prefix carries no message.
  const size_t prefix = captionBase.size() + oldSizeTextLength;
  const std::string message = caption.size() > prefix ? caption.substr(prefix) : std::string();
  return captionBase + newSizeText + message;
}

bool MarkerOnPicture(const room::Marker& m, const RoomPictureView& v) {
  // The 4-pixel margin counts a marker that starts within 4 pixels of the right or bottom edge as
  // off the picture.
  return m.Left >= 0 && m.Left < static_cast<double>(v.Width - 4) && m.Top >= 0 &&
         m.Top < static_cast<double>(v.Height - 4);
}

int OffscreenMarkersToScreen(std::span<room::Marker> markers, const RoomPictureView& v) {
  // Left is zero or negative while scrolled, so llabs gives the distance scrolled. Integer
  // division by 8 rounds that down to the grid, and one tile is added. Example: Left -37 with
  // 16-pixel tiles gives 16 + 8*4 = 48.
  const double x = v.LevelTileSize + 8 * (std::llabs(v.Left) / 8);
  const double y = v.LevelTileSize + 8 * (std::llabs(v.Top) / 8);
  int moved = 0;
  for (room::Marker& m : markers) {
    // The loop stops at the first marker whose Shown() is false, and later markers are not looked
    // at.
    if (!m.Shown()) break;
    if (MarkerOnPicture(m, v)) continue;
    m.Left = x;
    m.Top = y;
    ++moved;
  }
  return moved;
}

std::string_view BlockTypeName(int v) {
  static constexpr std::array<std::string_view, kBlockTypeCount> kNames = {
      "Air",   "Slope", "Air (X-Ray)", "Treadmill", "Air (Shot)", "H-Copy", "Unused",  "Air (Bomb)",
      "Solid", "Door",  "Spike",       "Crumble",   "Shot",       "V-Copy", "Grapple", "Bomb"};
  // An out-of-range type gives an empty view rather than indexing past the table.
  if (v < 0 || v >= kBlockTypeCount) return {};
  return kNames[static_cast<size_t>(v)];
}

std::string BlockTypePictureName(int v) {
  // The number is clamped, so -1 gives "0.gif" and 20 gives "15.gif".
  return std::to_string(std::clamp(v, 0, kBlockTypeCount - 1)) + ".gif";
}

std::optional<QUrl> HelpGuideUrl(std::string_view address) {
  // The address is parsed in StrictMode. An invalid address, one without a host, or one whose
  // lowercased scheme is not http or https gives nothing, so "HTTPS" passes.
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return url;
}

}  // namespace shell
