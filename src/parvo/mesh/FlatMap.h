#pragma once
// An open-addressing hash map for the mesh code's small value keys. Entries live in one dense
// array in insertion order (erasing moves the last entry into the gap), and a power-of-two table
// of (hash, entry index) slots is probed linearly, so a lookup touches one or two cache lines and
// nothing is allocated per element. Entries appended as known to be new get their slots on the
// next lookup, so a map that is only filled and iterated never hashes; such a lookup writes the
// table even through a const map, so a map is not safe for concurrent readers either.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Parvo {

template <class Key, class Value, class Hash, class Equal>
class FlatMap {
public:
    struct Entry {
        Key key;
        Value value;
    };

    std::size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    const Entry& EntryAt(std::size_t i) const { return entries[i]; }

    void Clear() {
        entries.clear();
        slots.assign(slots.size(), Slot{});
        indexed = 0;
    }

    void Reserve(std::size_t count) {
        entries.reserve(count);
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        if (capacity > slots.size()) Rehash(capacity);
    }

    // Appends an entry whose key the caller knows is not in the map yet.
    void AppendUnique(const Key& key, const Value& value) { entries.emplace_back(key, value); }

    Value* Find(const Key& key) {
        IndexPending();
        const std::size_t slot = FindSlot(key, Hash{}(key));
        return slot == npos ? nullptr : &entries[slots[slot].index].value;
    }
    const Value* Find(const Key& key) const { return const_cast<FlatMap*>(this)->Find(key); }

    // Inserts (key, value) unless the key is present; returns the stored value and whether it is new.
    std::pair<Value*, bool> TryEmplace(const Key& key, const Value& value) {
        const Probe p = ProbeForInsert(key);
        if (p.found) return {&entries[slots[p.slot].index].value, false};
        return {&InsertAt(p, key, value), true};
    }

    Value& operator[](const Key& key) { return *TryEmplace(key, Value{}).first; }

    // Removes and returns the value under `key` when present (true); otherwise inserts `value`
    // (false). One probe either way: the pairing of half-edges does exactly this.
    std::pair<Value, bool> TakeOrInsert(const Key& key, const Value& value) {
        const Probe p = ProbeForInsert(key);
        if (!p.found) {
            InsertAt(p, key, value);
            return {value, false};
        }
        const std::int32_t index = slots[p.slot].index;
        Value taken = entries[index].value;
        RemoveSlot(p.slot);
        RemoveEntry(index);
        return {taken, true};
    }

    bool Erase(const Key& key) {
        IndexPending();
        const std::uint32_t hash = Hash{}(key);
        std::size_t slot = FindSlot(key, hash);
        if (slot == npos) return false;
        const std::int32_t index = slots[slot].index;
        RemoveSlot(slot);
        RemoveEntry(index);
        return true;
    }

private:
    static constexpr std::int32_t kEmpty = -1;
    static constexpr std::size_t npos = ~std::size_t{0};
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t index = kEmpty;
    };

    // The slot holding `key`, or the empty one where it would go, with room made for one more entry.
    struct Probe {
        std::size_t slot;
        std::uint32_t hash;
        bool found;
    };
    [[gnu::always_inline]] Probe ProbeForInsert(const Key& key) {
        IndexPending();
        if ((entries.size() + 1) * 2 > slots.size()) Rehash(slots.empty() ? 16 : slots.size() * 2);
        const std::uint32_t hash = Hash{}(key);
        std::size_t i = hash & mask;
        while (slots[i].index != kEmpty) {
            if (slots[i].hash == hash && Equal{}(entries[slots[i].index].key, key)) return {i, hash, true};
            i = (i + 1) & mask;
        }
        return {i, hash, false};
    }

    [[gnu::always_inline]] Value& InsertAt(const Probe& p, const Key& key, const Value& value) {
        slots[p.slot] = {p.hash, static_cast<std::int32_t>(entries.size())};
        entries.emplace_back(key, value);
        ++indexed;
        return entries.back().value;
    }

    std::size_t FindSlot(const Key& key, std::uint32_t hash) const {
        if (slots.empty()) return npos;
        std::size_t i = hash & mask;
        while (slots[i].index != kEmpty) {
            if (slots[i].hash == hash && Equal{}(entries[slots[i].index].key, key)) return i;
            i = (i + 1) & mask;
        }
        return npos;
    }

    // The last entry fills the gap left by entry `index`; its slot is found through its own hash.
    void RemoveEntry(std::int32_t index) {
        const std::int32_t last = static_cast<std::int32_t>(entries.size()) - 1;
        if (index != last) {
            const std::uint32_t lastHash = Hash{}(entries[last].key);
            std::size_t j = lastHash & mask;
            while (slots[j].index != last) j = (j + 1) & mask;
            slots[j].index = index;
            entries[index] = std::move(entries[last]);
        }
        entries.pop_back();
        --indexed;
    }

    // Backward-shift deletion keeps every probe sequence unbroken without tombstones.
    void RemoveSlot(std::size_t hole) {
        std::size_t j = hole;
        for (;;) {
            j = (j + 1) & mask;
            if (slots[j].index == kEmpty) break;
            const std::size_t home = slots[j].hash & mask;
            if (((j - home) & mask) >= ((j - hole) & mask)) {
                slots[hole] = slots[j];
                hole = j;
            }
        }
        slots[hole] = Slot{};
    }

    // Gives the entries appended since the last lookup their slots.
    void IndexPending() const {
        if (indexed == entries.size()) return;
        if (entries.size() * 2 > slots.size()) {
            std::size_t capacity = 16;
            while (capacity < entries.size() * 2) capacity *= 2;
            Rehash(capacity);
            return;
        }
        for (; indexed < entries.size(); ++indexed) Place(indexed);
    }

    void Place(std::size_t e) const {
        const std::uint32_t hash = Hash{}(entries[e].key);
        std::size_t i = hash & mask;
        while (slots[i].index != kEmpty) i = (i + 1) & mask;
        slots[i] = {hash, static_cast<std::int32_t>(e)};
    }

    void Rehash(std::size_t capacity) const {
        assert((capacity & (capacity - 1)) == 0);
        slots.assign(capacity, Slot{});
        mask = capacity - 1;
        for (std::size_t e = 0; e < entries.size(); ++e) Place(e);
        indexed = entries.size();
    }

    std::vector<Entry> entries;
    // The lookup table, built up to `indexed` entries.
    mutable std::vector<Slot> slots;
    mutable std::size_t mask = 0;
    mutable std::size_t indexed = 0;
};

}  // namespace Parvo
