 Punti intersezione tracce attive                                               
    3
330
    4
    1    0.0000    0.0000
    2    6.0000    0.0000
    3    0.0000    4.0000
    4    6.0000    4.0000
