#pragma once
// The undo ring: 32 copies of the room's level layers. Step p lives in slot p mod 32. A slot is 64000
// bytes: layer-1 words from byte 0, layer-2 words from 25600, BTS bytes from 51200, 12800 blocks each
// (50 screens, the largest room Save Room accepts).
//
// Each slot also remembers how many blocks it holds and whether it holds layer 2, so a slot never gives
// back words it was not given (leftovers of an earlier room, or of a time before layer 2 was added).
// The oldest step still in the ring is tracked, so a new step after undos past a wrap cannot make
// overwritten slots look available.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace room {

class UndoRing {
 public:
  static constexpr size_t kSlots = 32;
  static constexpr size_t kSlotBytes = 64000;
  static constexpr size_t kMaxBlocks = 12800;
  static constexpr size_t kLayer1Offset = 0;
  static constexpr size_t kLayer2Offset = 25600;
  static constexpr size_t kBtsOffset = 51200;

  // The step on screen and the newest recorded step.
  int32_t UndoPos = 0;
  int32_t UndoTop = 0;
  // The Tools menu's "Undo" (0) and "Redo" (1): enabled exactly when a step back or forward can be
  // taken. The window shows these.
  std::array<bool, 2> mnuUndoRedoEnabled{};

  // What a room load does: both positions 0, slot 0 holds the loaded layers and both items are
  // disabled. Layer 2 is copied only when it has more than one element. False, and the ring left as it
  // was, when the room has more blocks than a slot holds.
  bool Reset(std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
             std::span<const uint16_t> layer2);

  // A new step (n = 1) after the one on screen, or (n = 0) the step on screen stored again; every
  // later step is dropped. A count above 1 records one step: the steps in between would hold nothing.
  // False, and nothing changed, for a negative count or a room larger than a slot.
  bool Record(int32_t n, std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
              std::span<const uint16_t> layer2);

  // One step back or forward; false (nothing moves) when that item is disabled or no such step is kept.
  bool StepBack();
  bool StepForward();

  // The layers of the step on screen into the room's arrays: as many blocks as both hold; layer 2 only
  // when the room has it, and as 0 words (a layer 2 just added) when the step was recorded without one.
  void RestoreInto(std::vector<uint16_t>& layer1, std::vector<uint8_t>& bts,
                   std::vector<uint16_t>& layer2) const;

  // Slot s (0-31); empty until the ring is first used.
  std::span<const uint8_t> Slot(size_t s) const;
  uint16_t Layer1Word(size_t s, size_t block) const;
  uint16_t Layer2Word(size_t s, size_t block) const;

 private:
  static size_t SlotOf(int32_t step) { return static_cast<size_t>(step) % kSlots; }
  void Store(size_t s, std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
             std::span<const uint16_t> layer2);
  void ShowItems();
  // Keeps the positions small after very many steps; slots stay where they are.
  void Normalise();

  std::vector<uint8_t> buffer_;  // kSlots x kSlotBytes, allocated on first use
  std::array<uint32_t, kSlots> blocks_{};
  std::array<bool, kSlots> hasLayer2_{};
  int32_t oldest_ = 0;
};

// What undo, redo and recorded steps need of the windows; an empty hook does nothing.
struct UndoRedoHooks {
  // The Tools menu's items take mnuUndoRedoEnabled.
  std::function<void()> ShowUndoRedoItems;
  // The whole room is drawn again, and the room-size part of the level editor's title renewed.
  std::function<void()> DrawRoomLevel;
  std::function<void(int16_t sizeArg)> UpdateRoomSizeCaption;
};

}  // namespace room
