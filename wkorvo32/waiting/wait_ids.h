/* Identifiers of the wait box's controls. */
#ifndef KORVO_WAIT_IDS_H
#define KORVO_WAIT_IDS_H

#define CTL_WAIT_SERVER 2201
#define CTL_WAIT_AWAITED 2202

#endif
