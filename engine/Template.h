#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A factory that builds a fresh object tree under an optional parent and answers its root.
// "Create a copy of a template" calls it (Engine::Instantiate), then places the root.
struct Template {
    std::string name;
    std::function<GameObject*(GameObject* parent)> build;
};

}  // namespace engine
