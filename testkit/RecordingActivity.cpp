/*
 * Checks that the method is offered, then records the call before looking for a scripted failure,
 * so failing calls are recorded but unknown methods are not.
 */
#include "testkit/RecordingActivity.h"

namespace testkit {

void RecordingActivity::Call(const std::string& method, const std::vector<engine::PlatformValue>& args) {
    if (!m_methods.count(method)) throw engine::ActivityError("no method " + method + " in the activity");
    m_calls.push_back({method, args});
    if (auto it = m_failures.find(method); it != m_failures.end()) throw engine::ActivityError(it->second);
}

}  // namespace testkit
