#pragma once
// References whose release a script asked for: they keep reaching their value until the state's
// next release step, which unreferences them all.

#include <memory>

namespace engine::lua::detail {

struct StateCore;
struct RefNode;

// Queues the node's slot for the next release step of its state. The node is held weakly: a
// reference whose last copy goes away first queues its own slot.
void QueueNodeRelease(StateCore* core, const std::shared_ptr<RefNode>& node);
// Moves the slots of the queued nodes that are still alive onto the state's release queue and
// marks those nodes released.
void TakePendingNodes(StateCore* core);
// Forgets the state's queued nodes (the state is closing).
void ForgetPendingNodes(StateCore* core);

}  // namespace engine::lua::detail
