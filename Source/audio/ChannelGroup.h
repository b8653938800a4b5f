// Indices of the user volumes and of a sound's "channelGroup"; scripts see them as the table ChannelGroup.
#pragma once

enum class ChannelGroup : int
{
    Music = 0,
    Sfx = 1,
    Master = 2,
};
