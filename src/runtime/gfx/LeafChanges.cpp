/*
 * Finds the rectangles of the picture that may differ between two lists of leaves. compare walks
 * the start the lists share and checks digests there; where the objects part, diffTails matches
 * the remaining leaves by object, finds the longest run whose order survived, and reports what was
 * changed, moved, added or removed. They leave prefix_, nowCount_ and beforeIndex_ behind for
 * beforeOf, which therefore answers for the latest compare. A leaf that must be reported but has
 * unknown bounds ends the work with false.
 */
#include "runtime/gfx/LeafChanges.hpp"

#include <algorithm>
#include <cstdint>

namespace rt {

namespace {

bool known(const Rect& r) {
    return r.w >= 0;
}

// SIZE_MAX stands for "not in that list" and becomes -1. An empty rectangle covers no pixel, so
// nothing is pushed for it.
void add(std::vector<LeafChanges::Change>& changed, const Rect& r, size_t before, size_t now,
         bool inPlace = false) {
    if (!r.empty())
        changed.push_back({r, before == SIZE_MAX ? -1 : static_cast<int32_t>(before),
                           now == SIZE_MAX ? -1 : static_cast<int32_t>(now), inPlace});
}

// A leaf in both lists that changed or moved: what it covered and what it covers; false when
// either is not known.
bool addBoth(std::vector<LeafChanges::Change>& changed, const LeafRecord& b, size_t before,
             const LeafRecord& a, size_t now, bool inPlace) {
    if (!known(a.bounds) || !known(b.bounds)) return false;
    add(changed, b.bounds, before, now, inPlace);
    add(changed, a.bounds, before, now, inPlace);
    return true;
}

}  // namespace

void LeafChanges::reserve(size_t leaves) {
    byObject_.reserve(leaves);
    beforeIndex_.reserve(leaves);
    matched_.reserve(leaves);
    kept_.reserve(leaves);
    runEnds_.reserve(leaves);
    runPrev_.reserve(leaves);
    common_.reserve(leaves);
}

bool LeafChanges::compare(const std::vector<LeafRecord>& before, const std::vector<LeafRecord>& now,
                          std::vector<Change>& changed) {
    changed.clear();
    nowCount_ = now.size();
    // The common case: the same leaves in the same order.
    size_t n = std::min(before.size(), now.size());
    size_t i = 0;
    // The loop stops at the first differing object, even if the digests agree; a differing digest
    // alone is reported as an in-place change and the walk goes on.
    for (; i < n && before[i].obj == now[i].obj; ++i) {
        const LeafRecord& b = before[i];
        const LeafRecord& a = now[i];
        if (a.digest != b.digest && !addBoth(changed, b, i, a, i, true)) return false;
    }
    prefix_ = i;
    if (i == before.size() && i == now.size()) return true;
    return diffTails(before, now, i, changed);
}

// The leaves from `from` on, where the two lists part.
bool LeafChanges::diffTails(const std::vector<LeafRecord>& before,
                            const std::vector<LeafRecord>& now, size_t from,
                            std::vector<Change>& changed) {
    // From here the working arrays count from `from`, not from the start of the lists; `from` is
    // added back when a leaf is read or reported.
    const size_t nb = before.size() - from, nn = now.size() - from;
    byObject_.clear();
    for (size_t j = 0; j < nb; ++j)
        byObject_.emplace_back(before[from + j].obj, static_cast<uint32_t>(j));
    std::sort(byObject_.begin(), byObject_.end());
    matched_.assign(nb, 0);
    beforeIndex_.assign(nn, -1);
    common_.clear();
    for (size_t k = 0; k < nn; ++k) {
        const DisplayObject* obj = now[from + k].obj;
        // Index 0 sorts first among the entries of one object, so the search lands on its lowest
        // index in before.
        auto it = std::lower_bound(byObject_.begin(), byObject_.end(),
                                   std::pair<const DisplayObject*, uint32_t>{obj, 0});
        if (it == byObject_.end() || it->first != obj) continue;
        beforeIndex_[k] = static_cast<int32_t>(it->second);
        matched_[it->second] = 1;
        common_.push_back(static_cast<uint32_t>(k));
    }
    // The longest run of common leaves whose order in before rises (patience search).
    runEnds_.clear();
    runPrev_.assign(common_.size(), -1);
    auto valueAt = [&](uint32_t t) { return beforeIndex_[common_[t]]; };
    for (uint32_t t = 0; t < common_.size(); ++t) {
        int32_t v = valueAt(t);
        // Example: before A B C D, now B C A D gives the values 1 2 0 3. B and C start a run, A
        // replaces B as the smallest end of length one, and D extends C. Walking back from D
        // through runPrev_ keeps D, C and B, so A alone counts as moved.
        auto pos = std::lower_bound(runEnds_.begin(), runEnds_.end(), v,
                                    [&](uint32_t e, int32_t x) { return valueAt(e) < x; });
        if (pos != runEnds_.begin()) runPrev_[t] = static_cast<int32_t>(*(pos - 1));
        if (pos == runEnds_.end())
            runEnds_.push_back(t);
        else
            *pos = t;
    }
    kept_.assign(nn, 0);
    for (int32_t t = runEnds_.empty() ? -1 : static_cast<int32_t>(runEnds_.back()); t >= 0;
         t = runPrev_[static_cast<size_t>(t)])
        kept_[common_[static_cast<size_t>(t)]] = 1;

    for (size_t k = 0; k < nn; ++k) {
        const LeafRecord& a = now[from + k];
        if (beforeIndex_[k] < 0) {  // added
            if (!known(a.bounds)) return false;
            add(changed, a.bounds, SIZE_MAX, from + k);
            continue;
        }
        size_t j = from + static_cast<size_t>(beforeIndex_[k]);
        const LeafRecord& b = before[j];
        // A moved leaf is reported even with an equal digest, since what lies above or below it
        // may have changed.
        if ((!kept_[k] || a.digest != b.digest) &&
            !addBoth(changed, b, j, a, from + k, kept_[k] != 0))
            return false;
    }
    for (size_t j = 0; j < nb; ++j) {  // removed
        if (matched_[j]) continue;
        const LeafRecord& b = before[from + j];
        if (!known(b.bounds)) return false;
        add(changed, b.bounds, from + j, SIZE_MAX);
    }
    return true;
}

// Inside the shared start the index is the same in both lists. Past it the stored tail index is
// shifted back: with prefix_ 3, a tail entry of 2 means 5.
int32_t LeafChanges::beforeOf(size_t nowIndex) const {
    if (nowIndex < prefix_) return static_cast<int32_t>(nowIndex);
    if (nowIndex >= nowCount_) return -1;
    int32_t j = beforeIndex_[nowIndex - prefix_];
    return j < 0 ? -1 : j + static_cast<int32_t>(prefix_);
}

}  // namespace rt
