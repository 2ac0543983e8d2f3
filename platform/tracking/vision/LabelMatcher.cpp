/*
 * Turns a frame's descriptors into at most one match each. Tree lookups seed best_ and the votes,
 * the votes choose shortlist_, and hash lookups in the listed labels refine the same best_ entries
 * before the final tests. The buffers are members to save allocation, so one matcher must not
 * serve two threads at once.
 */
#include "platform/tracking/vision/LabelMatcher.h"

#include "platform/tracking/vision/LabelDatabase.h"

#include <algorithm>

namespace vision {

// Both results are cleared first, so an early return leaves no matches from the previous frame.
void LabelMatcher::match(const LabelDatabase& db, const cv::Mat& queries, const std::vector<bool>& exclude,
                         const std::vector<int>& include, const MatcherOptions& options, std::vector<Match>& out) {
    out.clear();
    shortlist_.clear();
    const std::size_t labels = db.size();
    if (labels == 0 || queries.empty()) return;
    CV_Assert(queries.type() == CV_8U && queries.cols == 32);
    auto excluded = [&](std::size_t l) { return l < exclude.size() && exclude[l]; };
    const VocabularyTree& tree = db.tree();
    const LabelHashTables& tables = db.hashTables();
    const auto n = static_cast<std::size_t>(queries.rows);

    // Stage 1: the tree's nearest neighbour of every query, and its votes.
    best_.assign(n, Best{});
    votes_.assign(labels, 0);
    for (std::size_t q = 0; q < n; ++q) {
        const VocabularyTree::Nearest t = tree.nearest(queries.ptr<std::uint8_t>(static_cast<int>(q)));
        if (t.keypoint < 0) continue;
        Best& b = best_[q];
        // Offered even when the label is excluded or too far to get a vote, so it still competes
        // as nearest or runner-up.
        b.offer(t.label, t.keypoint, t.distance);
        if (t.secondKeypoint >= 0) b.offer(t.secondLabel, t.secondKeypoint, t.secondDistance);
        if (t.distance <= options.voteDistance) ++votes_[static_cast<std::size_t>(t.label)];
    }
    listed_.assign(labels, false);
    // At least one vote is required even if minVotes is 0 or less.
    for (std::size_t l = 0; l < labels; ++l)
        if (!excluded(l) && votes_[l] >= std::max(1, options.minVotes)) shortlist_.push_back(static_cast<int>(l));
    // Stable, so labels with equal votes stay in database order.
    std::stable_sort(shortlist_.begin(), shortlist_.end(),
                     [&](int a, int b) { return votes_[static_cast<std::size_t>(a)] > votes_[static_cast<std::size_t>(b)]; });
    if (static_cast<int>(shortlist_.size()) > options.shortlist) shortlist_.resize(static_cast<std::size_t>(std::max(0, options.shortlist)));
    for (int l : shortlist_) listed_[static_cast<std::size_t>(l)] = true;
    // Added after the cut, so these can take the list beyond options.shortlist, and a label just
    // cut can return. listed_ keeps duplicates out.
    for (int l : include)
        if (l >= 0 && static_cast<std::size_t>(l) < labels && !excluded(static_cast<std::size_t>(l)) && !listed_[static_cast<std::size_t>(l)]) {
            listed_[static_cast<std::size_t>(l)] = true;
            shortlist_.push_back(l);
        }
    if (shortlist_.empty()) return;

    // Stage 2: the nearest descriptor of each listed label, label by label
    // so that one label's tables stay in the cache.
    keys_.resize(n);
    for (std::size_t q = 0; q < n; ++q) keys_[q] = tables.keys(queries.ptr<std::uint8_t>(static_cast<int>(q)));
    for (int l : shortlist_)
        for (std::size_t q = 0; q < n; ++q) {
            const LabelHashTables::Hit hit =
                tables.nearest(static_cast<std::size_t>(l), queries.ptr<std::uint8_t>(static_cast<int>(q)), keys_[q], seen_, stamp_);
            // offer() ignores row -1 and a descriptor that is already the best, so one found by
            // both tree and tables does not become its own runner-up.
            best_[q].offer(l, hit.row, hit.distance);
            best_[q].offer(l, hit.secondRow, hit.secondDistance);
        }

    for (std::size_t q = 0; q < n; ++q) {
        const Best& b = best_[q];
        // A query whose nearest descriptor lies on an unlisted label is dropped, not handed to the
        // next best label.
        if (b.label < 0 || !listed_[static_cast<std::size_t>(b.label)] || b.distance > options.maxDistance) continue;
        // With the defaults, 40 against 60 passes (below 48) but 40 against 48 fails (38.4). A
        // runner-up beyond 96 counts as 96.
        if (b.distance >= options.ratio * std::min(b.secondDistance, options.unseenDistance)) continue;
        out.push_back({static_cast<int>(q), b.label, b.keypoint, b.distance});
    }
}

}  // namespace vision
