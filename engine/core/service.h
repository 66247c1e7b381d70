#pragma once
// The base of the runtime's services (audio, network, physics, ...). A service is made by the
// runtime on first use with the runtime it belongs to, keeps that runtime for its whole life, and
// is destroyed by it, newest first, before the runtime's own parts.
namespace engine {

class Service {
  public:
    virtual ~Service() = default;
};

} // namespace engine
