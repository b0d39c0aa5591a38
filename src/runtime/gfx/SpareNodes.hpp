#pragma once
// Entries of a map dropped by a sweep, kept with what they hold (their buffers and room), so
// that a new key takes one instead of allocating a node and filling its buffers anew.

#include <utility>
#include <vector>

namespace rt {

// The entry of `key`: the one there is, else a spare one (still holding what it held: the
// caller resets what must not carry over; `reused` is set) or a new one.
template <class Map>
typename Map::mapped_type& entryFromSpares(Map& map, std::vector<typename Map::node_type>& spares,
                                           const typename Map::key_type& key, bool& reused) {
    reused = false;
    if (auto it = map.find(key); it != map.end()) return it->second;
    if (spares.empty()) return map[key];
    auto node = std::move(spares.back());
    spares.pop_back();
    node.key() = key;
    reused = true;
    return map.insert(std::move(node)).position->second;
}

}  // namespace rt
