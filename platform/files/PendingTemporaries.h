#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <string>

// The temporaries being written right now, for a termination handler to delete: a few fixed
// slots that the handler may read at any moment, since it can neither lock nor allocate. It
// reads only what is complete: a slot's path is written before the slot is marked ready.
template <class Char, std::size_t longestPath> class PendingTemporaries {
public:
    struct Slot {
        std::atomic<bool> taken{false};
        std::atomic<bool> ready{false};
        Char path[longestPath];
    };

    // A slot holding `path`; null when the path is too long or every slot is taken (more
    // replacements at once than slots: that one is not tidied on termination).
    Slot* remember(const std::basic_string<Char>& path) {
        if (path.size() >= longestPath)
            return nullptr;
        for (Slot& slot : slots) {
            bool expected = false;
            if (slot.taken.compare_exchange_strong(expected, true)) {
                path.copy(slot.path, path.size());
                slot.path[path.size()] = Char{};
                slot.ready = true;
                return &slot;
            }
        }
        return nullptr;
    }

    void forget(Slot*& slot) {
        if (!slot)
            return;
        slot->ready = false;
        slot->taken = false;
        slot = nullptr;
    }

    // Calls remove(path) for every temporary being written; safe in a signal handler as long as
    // remove is.
    template <class Remove> void removeReady(Remove remove) {
        for (Slot& slot : slots)
            if (slot.ready)
                remove(slot.path);
    }

private:
    std::array<Slot, 8> slots;
};
