/*
 * Two ends share one Pipe: sending appends a copy to the other side's queue, and receiving pops
 * from the end's own. The side index, 0 or 1, picks an end's queue and closed flag, and 1 - side
 * picks the peer's. Nothing is locked, so both ends belong on one thread.
 */
#include "engine/net/LocalChannel.h"

namespace engine::net {

std::pair<std::shared_ptr<LocalChannel>, std::shared_ptr<LocalChannel>> LocalChannel::CreatePair() {
    auto pipe = std::make_shared<Pipe>();
    // The constructor is private, which rules out make_shared here.
    return {std::shared_ptr<LocalChannel>(new LocalChannel(pipe, 0)),
            std::shared_ptr<LocalChannel>(new LocalChannel(pipe, 1))};
}

MessageChannel::State LocalChannel::GetState() const {
    if (pipe->closed[side]) return State::Closed;
    // The peer closed: what it sent before is still delivered.
    if (pipe->closed[1 - side] && pipe->queue[side].empty()) return State::Closed;
    return State::Open;
}

void LocalChannel::Send(std::span<const uint8_t> message) {
    // An end still draining its inbox reads as Open after the peer closed, so the peer's flag
    // needs its own test.
    if (GetState() == State::Closed || pipe->closed[1 - side]) return;
    pipe->queue[1 - side].emplace_back(message.begin(), message.end());
}

bool LocalChannel::Receive(std::vector<uint8_t>& message) {
    auto& inbox = pipe->queue[side];
    if (pipe->closed[side] || inbox.empty()) return false;
    message = std::move(inbox.front());
    inbox.pop_front();
    return true;
}

void LocalChannel::Close() { pipe->closed[side] = true; }

void LocalChannel::Abort(const std::string& reason) {
    pipe->closed[side] = true;
    // Unlike Close, this takes back what the peer has not received yet, so the peer reads as
    // Closed at once. The reason is shared, and both ends report it.
    pipe->queue[1 - side].clear();
    pipe->reason = reason;
}

std::string LocalChannel::CloseReason() const { return pipe->reason; }

}  // namespace engine::net
