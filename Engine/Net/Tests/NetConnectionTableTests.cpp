// The driver's connections found by their transport peer: the answer is kept
// between packets, and a transport gives a closed connection's peer id to the
// next connection, so a kept answer must never route a packet to the old one.
#include "NetConnectionInternals.h"
#include "NetConnectionTable.h"

#include "Net/NetConnection.h"

#include "World/Actor.h"

#include "Object/Object.h"

#include <gtest/gtest.h>

namespace
{
UNetConnection* OpenOn(FNetConnectionTable& Table, FNetPeer Peer)
{
    auto* Connection = NewObject<UNetConnection>();
    Connection->Internals().Peer = Peer;
    Connection->Internals().State = ENetConnectionState::Open;
    Table.Add(*Connection);
    return Connection;
}

void Close(UNetConnection& Connection)
{
    Connection.Internals().State = ENetConnectionState::Closed;
    Connection.Internals().bClosedNotified = true;
}
} // namespace

TEST(NetConnectionTable, APeerIdTakenByANewConnectionRoutesToTheNewOneWhetherTheOldOneIsStillListedOrGone)
{
    FNetConnectionTable Table;
    UNetConnection* First = OpenOn(Table, 7);
    UNetConnection* Other = OpenOn(Table, 8);
    EXPECT_EQ(Table.FindByPeer(7), First);
    EXPECT_EQ(Table.FindByPeer(8), Other);
    EXPECT_EQ(Table.FindByPeer(9), nullptr);

    // Closed but not yet let go of: its peer finds nothing, then the connection that took the id.
    Close(*First);
    EXPECT_EQ(Table.FindByPeer(7), nullptr);
    UNetConnection* Second = OpenOn(Table, 7);
    EXPECT_EQ(Table.FindByPeer(7), Second);
    Table.DropFinished();
    EXPECT_EQ(Table.All().size(), 2u);
    EXPECT_EQ(Table.FindByPeer(7), Second);
    EXPECT_EQ(Table.FindByPeer(8), Other);

    // Let go of before the id comes back: the new connection, never the one destroyed.
    EXPECT_EQ(Table.FindByPeer(7), Second);
    Close(*Second);
    Table.DropFinished();
    UNetConnection* Third = OpenOn(Table, 7);
    EXPECT_EQ(Table.FindByPeer(7), Third);
    EXPECT_EQ(Table.FindByPeer(8), Other);
}
