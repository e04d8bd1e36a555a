#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/NetworkError.h"
#include "engine/net/SyncObject.h"

namespace engine::net {

// An ordered list whose changes the server records and sends as operations.
// Full state: packed count, the elements, then the packed number of changes
// already queued (the receiver skips that many, they are in the full state).
// Delta: packed number of changes, then per change one operation byte and
// its data. Elements go through SerializeItem / DeserializeItem.
//
// Elements are read-only through the list: change a record by copying it,
// changing the copy and Set-ting it back, so the change is sent.
template <class T>
class SyncList : public SyncObject {
public:
    enum class Operation : uint8_t {
        Add = 0,       // element
        Clear = 1,     // nothing
        Insert = 2,    // index, element
        Remove = 3,    // element (the first equal one goes)
        RemoveAt = 4,  // index
        Set = 5,       // index, element
        Dirty = 6,     // index, element
    };
    // (operation, index, old element, new element), after the change.
    using Callback = std::function<void(Operation, size_t, const T&, const T&)>;

    Callback callback;

    size_t Count() const { return objects.size(); }
    bool Empty() const { return objects.empty(); }
    const T& operator[](size_t index) const { return objects[index]; }
    const T& At(size_t index) const { return objects.at(index); }
    const std::vector<T>& Items() const { return objects; }
    auto begin() const { return objects.begin(); }
    auto end() const { return objects.end(); }

    // Index of the first equal element, -1 when there is none.
    int IndexOf(const T& item) const {
        auto it = std::find(objects.begin(), objects.end(), item);
        return it == objects.end() ? -1 : static_cast<int>(it - objects.begin());
    }

    void Add(T item) {
        objects.push_back(item);
        Record(Operation::Add, objects.size() - 1, T{}, objects.back());
    }
    void Clear() {
        objects.clear();
        Record(Operation::Clear, 0, T{}, T{});
    }
    void Insert(size_t index, T item) {
        CheckIndex(index, objects.size() + 1);
        objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(index), item);
        Record(Operation::Insert, index, T{}, objects[index]);
    }
    bool Remove(const T& item) {
        int index = IndexOf(item);
        if (index < 0) return false;
        T old = std::move(objects[index]);
        objects.erase(objects.begin() + index);
        // On the wire a remove names the element; the receiver removes its first equal one.
        Record(Operation::Remove, static_cast<size_t>(index), old, T{});
        return true;
    }
    void RemoveAt(size_t index) {
        CheckIndex(index, objects.size());
        T old = std::move(objects[index]);
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
        Record(Operation::RemoveAt, index, old, T{});
    }
    void Set(size_t index, T item) {
        CheckIndex(index, objects.size());
        T old = std::exchange(objects[index], std::move(item));
        Record(Operation::Set, index, old, objects[index]);
    }
    // Sends the element at index again (it was changed in a way Set did not see).
    void MarkDirty(size_t index) {
        CheckIndex(index, objects.size());
        Record(Operation::Dirty, index, objects[index], objects[index]);
    }

    bool IsDirty() const override { return !changes.empty(); }
    size_t PendingChanges() const { return changes.size(); }
    void ClearChanges() override { changes.clear(); }

    void OnSerializeAll(NetworkWriter& writer) const override {
        writer.WritePackedUInt64(objects.size());
        for (const T& item : objects) SerializeItem(writer, item);
        writer.WritePackedUInt64(changes.size());
    }

    void OnSerializeDelta(NetworkWriter& writer) const override {
        writer.WritePackedUInt64(changes.size());
        for (const Change& change : changes) {
            writer.WriteByte(static_cast<uint8_t>(change.operation));
            switch (change.operation) {
                case Operation::Add:
                case Operation::Remove: SerializeItem(writer, change.item); break;
                case Operation::Clear: break;
                case Operation::RemoveAt: writer.WritePackedUInt64(change.index); break;
                case Operation::Insert:
                case Operation::Set:
                case Operation::Dirty:
                    writer.WritePackedUInt64(change.index);
                    SerializeItem(writer, change.item);
                    break;
            }
        }
    }

    void OnDeserializeAll(NetworkReader& reader) override {
        size_t count = ReadCount(reader);
        std::vector<T> items;
        items.reserve(std::min(count, std::max<size_t>(1, NetworkReader::MaxArrayReserveBytes / sizeof(T))));
        for (size_t i = 0; i < count; ++i) items.push_back(DeserializeItem(reader));
        // Not bounded by the bytes left: those changes come in later messages.
        auto ahead = static_cast<size_t>(reader.ReadPackedUInt32());
        objects = std::move(items);
        changes.clear();
        changesAhead = ahead;
    }

    void OnDeserializeDelta(NetworkReader& reader) override {
        size_t count = ReadCount(reader);
        for (size_t i = 0; i < count; ++i) {
            auto operation = static_cast<Operation>(reader.ReadByte());
            // Changes already contained in the last full state are read and dropped.
            bool apply = changesAhead == 0;
            if (!apply) --changesAhead;
            switch (operation) {
                case Operation::Add: {
                    T item = DeserializeItem(reader);
                    if (apply) {
                        objects.push_back(std::move(item));
                        Notify(Operation::Add, objects.size() - 1, T{}, objects.back());
                    }
                    break;
                }
                case Operation::Clear:
                    if (apply) {
                        objects.clear();
                        Notify(Operation::Clear, 0, T{}, T{});
                    }
                    break;
                case Operation::Insert: {
                    size_t index = ReadIndex(reader);
                    T item = DeserializeItem(reader);
                    if (apply) {
                        CheckReceivedIndex(index, objects.size() + 1);
                        objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
                        Notify(Operation::Insert, index, T{}, objects[index]);
                    }
                    break;
                }
                case Operation::Remove: {
                    T item = DeserializeItem(reader);
                    if (apply) {
                        int index = IndexOf(item);
                        if (index >= 0) {
                            T old = std::move(objects[index]);
                            objects.erase(objects.begin() + index);
                            Notify(Operation::Remove, static_cast<size_t>(index), old, T{});
                        }
                    }
                    break;
                }
                case Operation::RemoveAt: {
                    size_t index = ReadIndex(reader);
                    if (apply) {
                        CheckReceivedIndex(index, objects.size());
                        T old = std::move(objects[index]);
                        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
                        Notify(Operation::RemoveAt, index, old, T{});
                    }
                    break;
                }
                case Operation::Set:
                case Operation::Dirty: {
                    size_t index = ReadIndex(reader);
                    T item = DeserializeItem(reader);
                    if (apply) {
                        CheckReceivedIndex(index, objects.size());
                        T old = std::exchange(objects[index], std::move(item));
                        Notify(operation, index, old, objects[index]);
                    }
                    break;
                }
                default:
                    throw NetworkReadError("unknown list operation " + std::to_string(static_cast<int>(operation)));
            }
        }
    }

protected:
    virtual void SerializeItem(NetworkWriter& writer, const T& item) const = 0;
    virtual T DeserializeItem(NetworkReader& reader) const = 0;

private:
    struct Change {
        Operation operation;
        size_t index;
        T item;
    };

    void Record(Operation operation, size_t index, const T& oldItem, const T& newItem) {
        if (IsRecording()) {
            const T& carried = operation == Operation::Remove ? oldItem : newItem;
            changes.push_back(Change{operation, index, carried});
        }
        if (LocalCallbacks()) Notify(operation, index, oldItem, newItem);
    }

    void Notify(Operation operation, size_t index, const T& oldItem, const T& newItem) {
        if (callback) callback(operation, index, oldItem, newItem);
    }

    static void CheckIndex(size_t index, size_t limit) {
        if (index >= limit) {
            throw std::out_of_range("list index " + std::to_string(index) + " out of range " + std::to_string(limit));
        }
    }
    static void CheckReceivedIndex(size_t index, size_t limit) {
        if (index >= limit) {
            throw NetworkReadError("list index " + std::to_string(index) + " out of range " + std::to_string(limit));
        }
    }
    // Every element or change takes at least one byte, so a count above the
    // bytes left is broken input.
    static size_t ReadCount(NetworkReader& reader) {
        uint64_t count = reader.ReadPackedUInt64();
        if (count > reader.Remaining()) {
            throw NetworkReadError("list count " + std::to_string(count) + " exceeds the " +
                                   std::to_string(reader.Remaining()) + " bytes left");
        }
        return static_cast<size_t>(count);
    }
    static size_t ReadIndex(NetworkReader& reader) { return static_cast<size_t>(reader.ReadPackedUInt32()); }

    std::vector<T> objects;
    std::vector<Change> changes;
    size_t changesAhead = 0;
};

}  // namespace engine::net
