#ifndef ORV_SRC_POLYSOLVERS_SEQUENCE_STORAGE_H
#define ORV_SRC_POLYSOLVERS_SEQUENCE_STORAGE_H

namespace orv {

// Coefficient storage of the sequence builders for p of degree n: the Sturm
// chain's entries fit in (n + 2)(n + 1)/2 values (two spare slots kept).
inline int SturmStorageSize(int n) { return (n + 2) * (n + 1) / 2 + 2; }

// The Habicht builder writes, beyond the Sturm chain's layout, a scaled copy
// (k + 1 values) of an entry of degree k at a degree gap and stages each
// numerator (up to n + 1 values) after the newest entry. A gap at degree k
// skips the chain degree just above k, whose k + 1 or more slots pay for the
// copy, so the entries never end past (n + 2)(n + 1)/2; the staging can run
// up to n + 1 slots past the end of the newest entry. n + 3 extra slots cover
// it with room to spare.
inline int HabichtStorageSize(int n) { return (n + 2) * (n + 1) / 2 + n + 3; }

}  // namespace orv

#endif  // ORV_SRC_POLYSOLVERS_SEQUENCE_STORAGE_H
