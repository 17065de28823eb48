/*
 * Passes whole messages between threads through a circular byte buffer guarded by the mutex.
 * `used` tells a full ring from an empty one, since the two indexes are equal in both cases. A put
 * waits on `room`, which a take or a stop signals; after a stop, puts fail until the next reset.
 */
#include "dxp/dxp_ring.h"

void dxp_ring_reset(DxpRing &ring) {
    std::lock_guard lock(ring.mutex);
    ring.write_index = ring.read_index = ring.used = 0;
    ring.stopped = false;
}

bool dxp_ring_put(DxpRing &ring, const char *text, int length) {
    // A text of 1023 characters and its zero byte just fill the ring; a longer one could wait
    // forever for room.
    if (length < 0 || length >= DXP_RING_SIZE) return false;
    std::unique_lock lock(ring.mutex);
    ring.room.wait(lock, [&] { return ring.stopped || DXP_RING_SIZE - ring.used >= length + 1; });
    if (ring.stopped) return false;
    for (int i = 0; i <= length; ++i) {
        ring.bytes[ring.write_index] = i < length ? text[i] : '\0';
        ring.write_index = (ring.write_index + 1) % DXP_RING_SIZE;
    }
    ring.used += length + 1;
    return true;
}

bool dxp_ring_take(DxpRing &ring, std::string &text) {
    text.clear();
    {
        std::lock_guard lock(ring.mutex);
        int index = ring.read_index;
        int taken = 0;
        while (taken < ring.used && ring.bytes[index] != '\0') {
            text += ring.bytes[index];
            index = (index + 1) % DXP_RING_SIZE;
            ++taken;
        }
        if (taken == ring.used) {  // no zero byte: nothing complete (never stored that way)
            text.clear();
            return false;
        }
        ring.read_index = (index + 1) % DXP_RING_SIZE;
        ring.used -= taken + 1;
    }
    ring.room.notify_all();
    return true;
}

void dxp_ring_stop(DxpRing &ring) {
    {
        std::lock_guard lock(ring.mutex);
        ring.stopped = true;
    }
    ring.room.notify_all();
}
