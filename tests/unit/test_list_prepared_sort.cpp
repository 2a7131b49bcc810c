// The exchange sort that prepares each item's key on its way (as the intersection pass sets every
// record's y while it sorts the beam) against preparing every key first: on random lists with many
// ties both make the same exchanges in the same order and leave the same order, and every item is
// prepared exactly once, before any comparison reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "linked_list.h"
#include "test_support.h"

namespace
{

struct Keyed
{
    int hidden;    // the key to be
    int key;       // what the comparison reads, once prepared
    int prepared;  // times prepared
    int seq;
};

bool g_readUnprepared = false;
std::vector<std::pair<int, int>> g_exchanges;

int Ascending(Keyed* a, Keyed* b)
{
    if (a->prepared == 0 || b->prepared == 0)
        g_readUnprepared = true;
    return a->key < b->key ? 1 : a->key > b->key ? -1 : 0;
}

void Record(Keyed* a, Keyed* b)
{
    g_exchanges.emplace_back(a->seq, b->seq);
}

class PreparedSortTest : public EngineFixture<>
{
};

TEST_F(PreparedSortTest, PreparingOnTheWayMakesTheSameExchangesAsPreparingFirst)
{
    std::mt19937 rng(20261225);
    for (int round = 0; round < 300; ++round)
    {
        const int n = std::uniform_int_distribution<int>(0, 40)(rng);
        const int keys = std::uniform_int_distribution<int>(1, 12)(rng);
        std::vector<Keyed> a(n), b(n);
        for (int i = 0; i < n; ++i)
        {
            const int k = std::uniform_int_distribution<int>(0, keys)(rng);
            a[i] = {k, -1, 0, i};
            b[i] = a[i];
        }
        // Mostly sorted lists too, as a beam between two events is.
        if (round % 3 == 0)
        {
            std::sort(a.begin(), a.end(),
                      [](const Keyed& p, const Keyed& q) { return p.hidden < q.hidden; });
            if (n > 1)
                std::swap(a[0].hidden, a[n - 1].hidden);
            b = a;
        }
        DL_List<Keyed> first, onTheWay;
        for (int i = 0; i < n; ++i)
        {
            b[i].key = b[i].hidden;
            b[i].prepared = 1;
            first.insend(&b[i]);
            onTheWay.insend(&a[i]);
        }
        std::vector<std::pair<int, int>> expected;
        {
            DL_Iter<Keyed> it(&first);
            g_exchanges.clear();
            it.cocktailsort(Ascending, Record);
            expected = g_exchanges;
        }
        {
            DL_Iter<Keyed> it(&onTheWay);
            g_exchanges.clear();
            g_readUnprepared = false;
            it.cocktailsort(Ascending, Record,
                            [](Keyed* k)
                            {
                                k->key = k->hidden;
                                ++k->prepared;
                            });
            EXPECT_FALSE(g_readUnprepared) << "round " << round;
            EXPECT_EQ(g_exchanges, expected) << "round " << round;
        }
        for (const Keyed& k : a)
            EXPECT_EQ(k.prepared, 1) << "round " << round;
        std::vector<int> orderFirst, orderOnTheWay;
        {
            DL_Iter<Keyed> it(&first);
            for (it.tohead(); !it.hitroot(); it++)
                orderFirst.push_back(it.item()->seq);
        }
        {
            DL_Iter<Keyed> it(&onTheWay);
            for (it.tohead(); !it.hitroot(); it++)
                orderOnTheWay.push_back(it.item()->seq);
        }
        EXPECT_EQ(orderOnTheWay, orderFirst) << "round " << round;
        first.remove_all();
        onTheWay.remove_all();
    }
}

}  // namespace
