<?xml version="1.0" encoding="UTF-8"?>
<!-- The track page: the track's fields, comments and lyrics, the albums it is on, who else performs it, similar
     tracks and when it was played. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:variable name="T_101">Comments</xsl:variable>
  <xsl:variable name="T_102">Lyrics</xsl:variable>
  <xsl:variable name="T_103">Performed By</xsl:variable>
  <xsl:variable name="T_104">Similar Tracks</xsl:variable>
  <xsl:variable name="T_105">Playing History</xsl:variable>
  <xsl:variable name="T_106">This track was never played.</xsl:variable>

  <xsl:template match="/track">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <p class="commands">
          <xsl:if test="@available = '-1'">
            <xsl:call-template name="call-button">
              <xsl:with-param name="member" select="'PlayItem'"/>
              <xsl:with-param name="text" select="@id"/>
              <xsl:with-param name="caption" select="$T_021"/>
            </xsl:call-template>
          </xsl:if>
          <xsl:if test="@album-id != '0'">
            <a class="album" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @album-id)}"><xsl:value-of select="@album"/></a>
          </xsl:if>
        </p>
        <table class="facts">
          <xsl:for-each select="fields/field">
            <tr><td class="name"><xsl:value-of select="@displayname"/></td>
              <td><xsl:choose>
                <xsl:when test="@name = 'artist'">
                  <xsl:choose>
                    <xsl:when test="artists/artist">
                      <xsl:for-each select="artists/artist">
                        <xsl:if test="position() &gt; 1"> / </xsl:if>
                        <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
                      </xsl:for-each>
                    </xsl:when>
                    <xsl:otherwise><xsl:value-of select="text()"/></xsl:otherwise>
                  </xsl:choose>
                </xsl:when>
                <xsl:when test="@name = 'genre'">
                  <xsl:call-template name="command-link">
                    <xsl:with-param name="member" select="'ShowGenre'"/>
                    <xsl:with-param name="argument" select="."/>
                    <xsl:with-param name="text" select="."/>
                  </xsl:call-template>
                </xsl:when>
                <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
              </xsl:choose></td></tr>
          </xsl:for-each>
        </table>
        <xsl:if test="comments/comment">
          <h2><xsl:value-of select="$T_101"/></h2>
          <xsl:for-each select="comments/comment">
            <div class="comment">
              <xsl:if test="string(@description) != ''"><h3><xsl:value-of select="@description"/></h3></xsl:if>
              <xsl:value-of select="." disable-output-escaping="yes"/>
            </div>
          </xsl:for-each>
        </xsl:if>
        <xsl:if test="string(lyrics/lyrics-content) != ''">
          <h2><xsl:value-of select="$T_102"/></h2>
          <div class="lyrics"><xsl:value-of select="lyrics/lyrics-content" disable-output-escaping="yes"/></div>
        </xsl:if>
        <xsl:if test="appears-on/album">
          <h2><xsl:value-of select="$T_018"/></h2>
          <ul class="albums">
            <xsl:for-each select="appears-on/album">
              <li><a class="album" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @id)}"><xsl:value-of select="@name"/></a></li>
            </xsl:for-each>
          </ul>
        </xsl:if>
        <xsl:if test="count(performed-by/performer) &gt; 1">
          <h2><xsl:value-of select="$T_103"/></h2>
          <ul class="performers">
            <xsl:for-each select="performed-by/performer">
              <li><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></li>
            </xsl:for-each>
          </ul>
        </xsl:if>
        <xsl:if test="suggested-tracks/track">
          <h2><xsl:value-of select="$T_104"/></h2>
          <table class="tracks">
            <xsl:for-each select="suggested-tracks/track">
              <tr>
                <xsl:if test="@available = '0'"><xsl:attribute name="class">unavailable</xsl:attribute></xsl:if>
                <td><xsl:call-template name="call-button">
                  <xsl:with-param name="member" select="'PlayItem'"/>
                  <xsl:with-param name="text" select="@id"/>
                  <xsl:with-param name="caption" select="@title"/>
                </xsl:call-template></td>
                <td><xsl:for-each select="artists/artist">
                  <xsl:if test="position() &gt; 1"> / </xsl:if>
                  <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
                </xsl:for-each></td>
              </tr>
            </xsl:for-each>
          </table>
        </xsl:if>
        <h2><xsl:value-of select="$T_105"/></h2>
        <xsl:choose>
          <xsl:when test="playing-history/played">
            <ul class="history">
              <xsl:for-each select="playing-history/played"><li><xsl:value-of select="@date"/></li></xsl:for-each>
            </ul>
          </xsl:when>
          <xsl:otherwise><p><xsl:value-of select="$T_106"/></p></xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
