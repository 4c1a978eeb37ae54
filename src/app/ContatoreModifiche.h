#pragma once
// How many times the stored data changed during this run: every committed
// write of any connection, every import and every restore moves it on. A list
// that fills only when it is built remembers the value it was filled at and
// refills when it comes back to the front with another value, so that it never
// offers to delete a row that is no longer the one stored.
#include <atomic>
#include <cstdint>

class ContatoreModifiche {
public:
    static std::uint64_t valore() { return s_valore.load(std::memory_order_acquire); }
    static void incrementa() { s_valore.fetch_add(1, std::memory_order_acq_rel); }

private:
    static inline std::atomic<std::uint64_t> s_valore{0};
};
