// The programs of one GL context, each compiled the first time a renderer asks for it and
// shared by every renderer of the context afterwards. Asked for with the context current.
// Any program type is held: a type and its constructor's flags name one program, so a new
// kind of renderer adds its program class and nothing here.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace kestrel {

class ShaderPrograms {
public:
    ShaderPrograms() = default;
    // Deleting the copy also rules out moving, so a program stays at one address.
    ShaderPrograms(const ShaderPrograms&) = delete;
    ShaderPrograms& operator=(const ShaderPrograms&) = delete;

    // The program `P(flags...)`, compiled on first use; flags are the variant switches of a
    // program's stages (mitred joins, an envelope), up to 32 of them.
    template <class P, class... Flags>
    const P& get(Flags... flags) {
        unsigned variant = 0;
        unsigned bit = 0;
        ((variant |= static_cast<unsigned>(static_cast<bool>(flags)) << bit++), ...);
        const Key key{std::type_index(typeid(P)), variant};
        auto found = m_programs.find(key);
        if (found == m_programs.end()) {
            // Compiled first, so a program that fails to build leaves no empty slot behind.
            Held program(new P(flags...), [](const void* p) { delete static_cast<const P*>(p); });
            found = m_programs.emplace(key, std::move(program)).first;
        }
        return *static_cast<const P*>(found->second.get());
    }

    // How many programs have been compiled so far.
    int count() const { return static_cast<int>(m_programs.size()); }

private:
    using Key = std::pair<std::type_index, unsigned>;
    using Held = std::unique_ptr<const void, void (*)(const void*)>;
    std::map<Key, Held> m_programs;
};

}  // namespace kestrel
