#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

// Hook dispatch by method-name prefix.
//
// Add-on features attach to core classes through methods named prefix plus
// feature ("Awake_Management"). C++ cannot list a class's methods, so every
// class that is dispatched on declares
//
//     static void RegisterHooks(HookRegistrar<Player>& hooks);
//
// and lists there, in declaration order, its own hook methods with their
// access, after naming its direct base (if it has hooks of its own):
//
//     void Player::RegisterHooks(HookRegistrar<Player>& hooks) {
//         hooks.Inherits<Entity>();
//         hooks.Public(HOOK_METHOD(Player, Awake_Management));
//         hooks.Private(HOOK_METHOD(Player, OnStartServer_Secret));
//         hooks.Static(HookAccess::Private, HOOK_METHOD(Player, Initialize_Tables));
//     }
//
// The registry calls RegisterHooks once, on the first dispatch of the class.
// A class's hook list is its own hooks (any access, instance or static) in
// registration order, then the public and protected instance hooks of its
// base, then of that base's base, and so on. A base hook whose name a more
// derived class already lists is hidden (an override is listed once).

enum class HookAccess { Public, Protected, Private };

// The argument list of one dispatch. Every hook gets its own copy of the list,
// so objects passed by pointer are shared while a slot written by one hook is
// not seen by the next.
using HookArgs = std::vector<std::any>;

// A hook was called with an argument list that does not fit its parameters,
// or an instance hook was dispatched without a target.
class HookArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Name and member pointer of a hook, spelled once.
#define HOOK_METHOD(Class, Method) #Method, &Class::Method

template <typename Class>
struct HookMethod {
    std::string name;
    HookAccess access = HookAccess::Public;
    bool isStatic = false;
    std::type_index declaringClass = typeid(Class);
    // Target is null for a static dispatch; static hooks ignore it.
    std::function<void(Class* target, HookArgs& args)> invoke;
};

namespace hook_detail {

template <typename Param>
std::remove_cvref_t<Param>& Argument(HookArgs& args, size_t index, std::string_view hook) {
    using Value = std::remove_cvref_t<Param>;
    auto* value = std::any_cast<Value>(&args[index]);
    if (value == nullptr)
        throw HookArgumentError("Hook " + std::string(hook) + ": argument " + std::to_string(index) +
                                " does not have the parameter's type");
    return *value;
}

inline void CheckCount(const HookArgs& args, size_t expected, std::string_view hook) {
    if (args.size() != expected)
        throw HookArgumentError("Hook " + std::string(hook) + " takes " + std::to_string(expected) +
                                " arguments, the dispatch passed " + std::to_string(args.size()));
}

template <typename... Params, typename Function>
void Call(const Function& function, HookArgs& args, std::string_view hook) {
    CheckCount(args, sizeof...(Params), hook);
    [&]<size_t... I>(std::index_sequence<I...>) { function(Argument<Params>(args, I, hook)...); }
    (std::index_sequence_for<Params...>{});
}

[[noreturn]] inline void MissingTarget(std::string_view hook) {
    throw HookArgumentError("Hook " + std::string(hook) + " is an instance method and needs a target");
}

}  // namespace hook_detail

template <typename Class>
class HookRegistry;

// Collects one class's hooks while its RegisterHooks runs.
template <typename Class>
class HookRegistrar {
public:
    // Names the direct base whose public and protected hooks follow the
    // class's own. Call at most once.
    template <typename Base>
    void Inherits() {
        static_assert(std::is_base_of_v<Base, Class> && !std::is_same_v<Base, Class>,
                      "a hook base must be a base class");
        if (inheritFrom) throw std::logic_error("RegisterHooks: a class names at most one hook base");
        inheritFrom = [](std::vector<HookMethod<Class>>& into) {
            for (const HookMethod<Base>& method : HookRegistry<Base>::All()) {
                if (method.isStatic || method.access == HookAccess::Private) continue;
                into.push_back(HookMethod<Class>{method.name, method.access, false, method.declaringClass,
                                                 [invoke = method.invoke](Class* target, HookArgs& args) {
                                                     invoke(target == nullptr ? nullptr : static_cast<Base*>(target),
                                                            args);
                                                 }});
            }
        };
    }

    template <typename Owner, typename... Params>
    void Public(std::string name, void (Owner::*method)(Params...)) {
        AddInstance(std::move(name), HookAccess::Public, method);
    }
    template <typename Owner, typename... Params>
    void Protected(std::string name, void (Owner::*method)(Params...)) {
        AddInstance(std::move(name), HookAccess::Protected, method);
    }
    template <typename Owner, typename... Params>
    void Private(std::string name, void (Owner::*method)(Params...)) {
        AddInstance(std::move(name), HookAccess::Private, method);
    }

    // Static hooks are listed only for their own class.
    template <typename... Params>
    void Static(HookAccess access, std::string name, void (*function)(Params...)) {
        std::string hookName = name;
        own.push_back(HookMethod<Class>{
            std::move(name), access, true, typeid(Class),
            [function, hookName](Class*, HookArgs& args) { hook_detail::Call<Params...>(function, args, hookName); }});
    }

private:
    friend class HookRegistry<Class>;

    template <typename Owner, typename... Params>
    void AddInstance(std::string name, HookAccess access, void (Owner::*method)(Params...)) {
        // The member must be the class's own, not one it inherits: inherited
        // hooks come from the base's own registration.
        static_assert(std::is_same_v<Owner, Class>, "register only the class's own methods");
        std::string hookName = name;
        own.push_back(HookMethod<Class>{
            std::move(name), access, false, typeid(Class), [method, hookName](Class* target, HookArgs& args) {
                if (target == nullptr) hook_detail::MissingTarget(hookName);
                auto call = [target, method](Params... params) { (target->*method)(std::forward<Params>(params)...); };
                hook_detail::Call<Params...>(call, args, hookName);
            }});
    }

    std::vector<HookMethod<Class>> own;
    std::function<void(std::vector<HookMethod<Class>>&)> inheritFrom;
};

template <typename Class>
concept HasHookRegistration = requires(HookRegistrar<Class>& registrar) {
    Class::RegisterHooks(registrar);
};

// The hook lists of one class: all hooks, and the cached list per prefix.
// Filled on first use and never changed afterwards; main thread only.
template <typename Class>
class HookRegistry {
public:
    using List = std::vector<const HookMethod<Class>*>;

    // Every hook of the class in dispatch order.
    static const std::vector<HookMethod<Class>>& All() { return Instance().all; }

    // The hooks whose name begins with the prefix (case-sensitive), cached per prefix.
    static const List& ByPrefix(std::string_view prefix) {
        HookRegistry& registry = Instance();
        auto found = registry.byPrefix.find(prefix);
        if (found != registry.byPrefix.end()) return found->second;
        List list;
        for (const HookMethod<Class>& method : registry.all)
            if (std::string_view(method.name).starts_with(prefix)) list.push_back(&method);
        return registry.byPrefix.emplace(std::string(prefix), std::move(list)).first->second;
    }

    // Calls every hook of the prefix in order, each with its own copy of the
    // argument list. Whatever a hook throws ends the dispatch and reaches the caller.
    static void Invoke(Class* target, std::string_view prefix, const HookArgs& args) {
        for (const HookMethod<Class>* method : ByPrefix(prefix)) {
            HookArgs copy = args;
            method->invoke(target, copy);
        }
    }

private:
    struct PrefixHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    HookRegistry() {
        static_assert(HasHookRegistration<Class>,
                      "a class dispatched on declares static void RegisterHooks(HookRegistrar<Class>&)");
        HookRegistrar<Class> registrar;
        Class::RegisterHooks(registrar);
        all = std::move(registrar.own);
        std::vector<HookMethod<Class>> inherited;
        if (registrar.inheritFrom) registrar.inheritFrom(inherited);
        for (HookMethod<Class>& method : inherited) {
            bool hidden = false;
            for (const HookMethod<Class>& listed : all)
                if (!listed.isStatic && listed.name == method.name) hidden = true;
            if (!hidden) all.push_back(std::move(method));
        }
    }

    static HookRegistry& Instance() {
        static HookRegistry registry;
        return registry;
    }

    std::vector<HookMethod<Class>> all;
    std::unordered_map<std::string, List, PrefixHash, std::equal_to<>> byPrefix;
};
