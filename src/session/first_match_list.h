// An owning list of loaded records (parameters, access rules) with an index on (code, number).
// Readers must see the value of the FIRST record of a key in list order, exactly as a walk from
// the start would find it; the index keeps that answer without walking the list.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qrv {

// The address of a record: a family or module code and a number. How the code is normalised
// (upper case or as written) is the list's business, through its key function.
struct ListKey {
  std::string code;
  int number = 0;
  bool operator==(const ListKey&) const = default;
};

struct ListKeyHash {
  std::size_t operator()(const ListKey& k) const {
    return std::hash<std::string>{}(k.code) * 31u + std::hash<int>{}(k.number);
  }
};

// `KeyOf` turns a record into its index key; `Value` names the one field that may change after a
// record is added, so that the key (and with it the index) never goes stale.
template <class Record, ListKey (*KeyOf)(const Record&), std::string Record::*Value>
class FirstMatchList {
 public:
  void clear() {
    items_.clear();
    first_.clear();
  }

  // Appends and returns the position; the index keeps an earlier record of the same key.
  std::size_t append(Record record) {
    items_.push_back(std::move(record));
    first_.try_emplace(KeyOf(items_.back()), items_.size() - 1);
    return items_.size() - 1;
  }

  void setValue(std::size_t position, std::string value) { items_.at(position).*Value = std::move(value); }

  // The first record of the key in list order, or nullptr.
  const Record* findFirst(const ListKey& key) const {
    auto it = first_.find(key);
    return it == first_.end() ? nullptr : &items_[it->second];
  }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Record& operator[](std::size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Record> items_;
  std::unordered_map<ListKey, std::size_t, ListKeyHash> first_;
};

}  // namespace qrv
