/* Resource identifiers of nibblers.scr, shared by the code and resources/nibblers.rc (which the
   resource compiler reads, so only #defines here). */
#pragma once

#define IDS_DESCRIPTION 1 /* the saver's name as Windows lists it */
#define IDI_NIBBLERS 100  /* the program's icon; the first one, so Explorer shows it */
#define IDC_INVISIBLE 110 /* the saver's pointer: fully transparent */
#define IDC_LINK_HAND 111 /* the help dialog's link pointer */
