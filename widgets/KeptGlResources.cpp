#include "widgets/KeptGlResources.h"

#include <unistd.h>

#include <map>
#include <utility>

namespace kestrel {

namespace {

struct Kept {
    std::shared_ptr<ContextResources> resources;
    KeptGlResources::GroupCurrent current;
};

struct KeptGroups {
    pid_t pid = getpid();
    std::map<const void*, Kept> groups;
    // In a fork()ed child, the copy of the parent's: nothing of it is this process' to free.
    const KeptGroups* parents = nullptr;
};

// The GUI thread's alone. Never destroyed with the process' statics: GL names can only go
// with a context current, which release() makes.
KeptGroups*& keptGroups() {
    static KeptGroups* groups = new KeptGroups();
    if (groups->pid != getpid()) {
        auto* own = new KeptGroups();
        own->parents = groups;
        groups = own;
    }
    return groups;
}

// Frees what `kept` holds with a context of its group current; when none can be had, its GL
// names stay (freed without a context, they would end the process).
void freeInItsGroup(Kept& kept) {
    const std::shared_ptr<void> current = kept.current();
    if (current == nullptr) {
        new std::shared_ptr<ContextResources>(std::move(kept.resources));
        return;
    }
    kept.resources.reset();
}

}  // namespace

void KeptGlResources::keep(const void* group, std::shared_ptr<ContextResources> resources, GroupCurrent current) {
    Kept& kept = keptGroups()->groups[group];
    if (kept.resources == resources) {
        return;
    }
    if (kept.resources) {
        freeInItsGroup(kept);
    }
    kept = Kept{std::move(resources), std::move(current)};
}

void KeptGlResources::release() {
    std::map<const void*, Kept> groups = std::move(keptGroups()->groups);
    keptGroups()->groups.clear();
    for (auto& [group, kept] : groups) {
        freeInItsGroup(kept);
    }
}

}  // namespace kestrel
