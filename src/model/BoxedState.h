#pragma once
// A block of fields kept behind one pointer, made on its first change: for
// state that nearly every record leaves at its initial values, so that such a
// record pays 8 bytes for it. Reading a box that was never made gives the
// initial values without making it. A copy copies the fields, and a box never
// made equals one holding the initial values.

#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
class BoxedState {
public:
    BoxedState() = default;
    BoxedState(const BoxedState& other) { *this = other; }
    BoxedState(BoxedState&&) noexcept = default;
    BoxedState& operator=(const BoxedState& other)
    {
        if (this == &other)
            return *this;
        if (!other.m_state)
            m_state.reset();
        else if (m_state)
            *m_state = *other.m_state;
        else
            m_state = std::make_unique<T>(*other.m_state);
        return *this;
    }
    BoxedState& operator=(BoxedState&&) noexcept = default;

    // Reading never makes the box.
    const T& operator*() const { return m_state ? *m_state : Defaults(); }
    const T* operator->() const { return &**this; }
    bool Made() const { return m_state != nullptr; }

    // Makes the box for a change through the returned fields.
    T& Write()
    {
        if (!m_state)
            m_state = std::make_unique<T>();
        return *m_state;
    }
    // Changes one field; a box not yet made stays unmade when the value is the
    // initial one, so that resets run over every record cost nothing.
    template <typename Field>
    void Set(Field T::*field, std::type_identity_t<Field> value)
    {
        if (!m_state && Defaults().*field == value)
            return;
        Write().*field = std::move(value);
    }
    void Reset() { m_state.reset(); }

    static const T& Defaults()
    {
        static const T defaults;
        return defaults;
    }

    friend bool operator==(const BoxedState& a, const BoxedState& b) { return *a == *b; }

private:
    std::unique_ptr<T> m_state;
};
