// AVNMissile: something a creature throws or shoots (a boulder, a bolt). Its
// instigator is the creature that fired it, so a pathway clearing its corridor
// can take back only its own creatures' missiles.
//
// Until creatures shoot this stands in with only the class and the instigator;
// flight and hits come with the creature work.
#pragma once
#include "World/Actor.h"

class AVNMissile : public AActor
{
    VN_CLASS(AVNMissile, AActor)
public:
    AVNMissile();
};
