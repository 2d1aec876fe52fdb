#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Messages from the platform to the game. The platform posts them from any thread; they are
// delivered in the order posted, on the main thread, once per frame in the input phase: the
// active scene object named `objectName` gets SendMessage(method, data). A failing receiver
// is logged and the next message is still delivered. Nothing logs a message's content (it may
// carry account data), only its method and length. An engine reset drops queued messages.
class PlatformMessages {
public:
    static void Send(std::string objectName, std::string method, std::string data);
    // Messages posted and not yet delivered.
    static size_t pending();
    // Delivers the queued messages now (the frame's input phase calls it).
    static void Deliver();
    // Hooks delivery into the frame loop; main thread, once is enough. Installing an activity
    // and the game's message receivers do it.
    static void Wire();
};

}  // namespace engine
