 Punti intersezione tracce attive                                               
    3
001
    6
    1    4.0000    0.0000
    2    0.0000    0.0000
    3    0.0000    4.0000
    4   24.0000    0.0000
    5   20.0000    0.0000
    6   20.0000    4.0000
 Punti intersezione tracce attive                                               
    3
021
    0
 Punti intersezione tracce attive                                               
    3
001
    6
    1    4.0000    0.0000
    2    0.0000    0.0000
    3    0.0000    4.0000
    4   24.0000    0.0000
    5   20.0000    0.0000
    6   20.0000    4.0000
